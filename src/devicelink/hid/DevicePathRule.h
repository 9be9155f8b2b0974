#pragma once
// Whether a device path named in a plug or unplug event is the device's: the path, in
// upper case, holds "VID_" with the vendor ID as four upper-case hexadecimal digits and
// "PID_0049"; a path shorter than 8 characters never matches. Pure; any thread.
#include <cstdint>
#include <string>

namespace corio
{
bool devicePathMatches (const std::string& devicePath, std::uint16_t vendorId);
} // namespace corio
