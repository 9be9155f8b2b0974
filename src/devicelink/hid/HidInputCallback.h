#pragma once
// The user of an opened device: receives every packet read from it, on the device's
// reader thread, with the device's lock held.
#include <cstddef>
#include <cstdint>

namespace corio
{
class HidInput;

class HidInputCallback
{
public:
    virtual void onHidInputData (HidInput* source, const std::uint8_t* bytes, std::size_t count) = 0;
    virtual ~HidInputCallback() = default;
};
} // namespace corio
