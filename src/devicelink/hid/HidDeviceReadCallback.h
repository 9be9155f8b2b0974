#pragma once
// Receives the packets a device reader takes from the device (report ID dropped).
// Called on that device's reader thread.
#include <cstddef>
#include <cstdint>

namespace corio
{
class HidDeviceReadCallback
{
public:
    virtual ~HidDeviceReadCallback() = default;
    virtual void onReadData (const std::uint8_t* bytes, std::size_t count) = 0;
};
} // namespace corio
