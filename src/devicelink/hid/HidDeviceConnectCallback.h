#pragma once
// Receives plug and unplug events. Called on the thread that refreshes the device
// list (the thread that asks HidManager for device ids) and, for announced changes, on
// the thread that made the manager (the message thread in the program).
#include "HidDeviceCaps.h"

namespace corio
{
class HidDeviceConnectCallback
{
public:
    virtual void deviceConnected (const HidDeviceCaps& caps) = 0;
    virtual void deviceDisconnected (const HidDeviceCaps& caps) = 0;
    virtual ~HidDeviceConnectCallback() = default;
};
} // namespace corio
