#pragma once
// The identity and report sizes of one device interface, as the transport found it.
// A plain record: copied freely between threads.
#include <cstdint>
#include <string>

namespace corio
{
class HidDeviceCaps
{
public:
    HidDeviceCaps() = default;
    HidDeviceCaps (const HidDeviceCaps&) = default;
    HidDeviceCaps (HidDeviceCaps&&) = default;
    HidDeviceCaps& operator= (const HidDeviceCaps&) = default;
    HidDeviceCaps& operator= (HidDeviceCaps&&) = default;
    virtual ~HidDeviceCaps() = default;

    std::string devicePath;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;
    std::string manufacturer;
    std::string product;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
};
} // namespace corio
