#pragma once
// One connection to the simulated device: each message, either way, is one whole report.
// On Linux a SOCK_SEQPACKET Unix socket (VirtualDeviceChannel_linux.cpp), on Windows a
// named pipe in message mode (VirtualDeviceChannel_windows.cpp). Reading happens on the
// reader thread, writing on the engine's send thread, isAlive on the listing thread.
#include <memory>
#include <string>

#include "HidConnection.h"

namespace corio
{
class VirtualDeviceChannel : public HidConnection
{
public:
    /** Connects to the device listening at that address (a socket path, or a pipe name);
        nullptr when nobody listens there. Never waits for a device that does not accept. */
    static std::shared_ptr<VirtualDeviceChannel> connectTo (const std::string& address);

    /** False once the device closed the connection (an unplug). */
    virtual bool isAlive() = 0;
};
} // namespace corio
