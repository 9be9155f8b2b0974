/*
 * Defines kVendorId from the vendor ID value the build supplies, narrowed to 16 bits.
 */
#include "HidDeviceIdentity.h"

#ifndef QUILLBY_USB_VENDOR_ID_VALUE
 #error "QUILLBY_USB_VENDOR_ID_VALUE must come from the build (CMake cache variable QUILLBY_USB_VENDOR_ID)"
#endif

namespace corio
{
const std::uint16_t kVendorId = static_cast<std::uint16_t> (QUILLBY_USB_VENDOR_ID_VALUE);
} // namespace corio
