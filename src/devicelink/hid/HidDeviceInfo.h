#pragma once
// What HidInput::getDeviceInfo reports about an opened device.
#include <juce_core/juce_core.h>

#include <cstdint>

namespace corio
{
struct HidDeviceInfo
{
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::uint32_t versionNumber = 0;
    juce::String manufacturer;
    juce::String product;
    juce::String deviceId;
};
} // namespace corio
