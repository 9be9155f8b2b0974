#pragma once
// Who the device is on the bus and how big its reports are. The vendor ID is chosen
// at configure time (CMake cache variable QUILLBY_USB_VENDOR_ID).
#include <cstddef>
#include <cstdint>

namespace corio
{
/** The maker's USB vendor ID; defined in HidDeviceIdentity.cpp from the build setting. */
extern const std::uint16_t kVendorId;
constexpr std::uint16_t kProductId = 0x0049;

/** Every report, in and out: report ID byte 0x00 followed by a 1024-byte packet. */
constexpr std::size_t kReportByteLength = 1025;
} // namespace corio
