#pragma once
// A source of devices: lists the matching devices present now and opens one by path.
// Called on the thread that refreshes the device list and on the engine's task thread;
// plug events are started and stopped on the thread that makes and deletes the manager.
#include <string>
#include <vector>

#include "HidConnection.h"
#include "HidDeviceCaps.h"
#include "HidPlugEvents.h"

namespace corio
{
class HidTransport
{
public:
    virtual ~HidTransport() = default;

    /** The matching devices present now, in the transport's own order. */
    virtual std::vector<HidDeviceCaps> enumerate() = 0;

    /** Opens the device with that path; nullptr when it is not this transport's or fails. */
    virtual HidConnection::Ptr open (const std::string& devicePath) = 0;

    /** Whether two of this transport's device paths name the same device (exactly equal
        by default). */
    virtual bool samePath (const std::string& a, const std::string& b) const { return a == b; }

    /** Starts reporting the operating system's plug and unplug announcements to the sink.
        True when they will come: the manager then lists this transport only once, when it
        is made, and learns every later change from the sink. False (the default) when
        the transport has none and must be listed again whenever device ids are asked for. */
    virtual bool startPlugEvents (HidPlugEvents& sink) { (void) sink; return false; }
    /** Stops the announcements; none reaches the sink after this returns. */
    virtual void stopPlugEvents() {}
};
} // namespace corio
