#pragma once
// The writer of one opened device: synchronous writes of whole output reports on the
// caller's thread. The caller serialises writes (the transfer engine's lock).
#include "HidConnection.h"
#include "HidDeviceCaps.h"

namespace corio
{
class HidDeviceWrite
{
public:
    HidDeviceWrite (const HidDeviceCaps& caps, HidConnection::Ptr connection);

    /** False (with a debugger message) when there is no connection, the count is not the
        output report length, or the write fails or is short. */
    bool write (const std::uint8_t* bytes, std::size_t count);

private:
    const HidDeviceCaps caps;
    HidConnection::Ptr connection;
};
} // namespace corio
