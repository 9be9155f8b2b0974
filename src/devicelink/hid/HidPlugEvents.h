#pragma once
// Where a transport that hears the operating system's plug and unplug announcements
// reports them (HidManager). Called on the thread that owns the announcements (on
// Windows the thread that made the HID manager, which runs the message loop).
#include "HidDeviceCaps.h"

namespace corio
{
class HidTransport;

class HidPlugEvents
{
public:
    virtual ~HidPlugEvents() = default;
    /** A matching device arrived; the transport is the one that opens it. */
    virtual void devicePlugged (const HidDeviceCaps& caps, HidTransport& transport) = 0;
    /** A matching device's removal completed; only the caps' devicePath is known. */
    virtual void deviceUnplugged (const HidDeviceCaps& caps) = 0;
};
} // namespace corio
