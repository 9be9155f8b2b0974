/*
 * Upper-cases a copy of the path, builds the vendor and product tags as upper-case hex text and
 * requires both to appear anywhere in it.
 */
#include "DevicePathRule.h"

#include "HidDeviceIdentity.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corio
{
bool devicePathMatches (const std::string& devicePath, std::uint16_t vendorId)
{
    if (devicePath.size() < 8)
        return false;
    std::string upper (devicePath);
    std::transform (upper.begin(), upper.end(), upper.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
    char vendor[16];
    // For example, vendor 0x1a2b gives "VID_1A2B", which also matches "vid_1a2b" in the path
    // because the copy was upper-cased.
    std::snprintf (vendor, sizeof (vendor), "VID_%04X", static_cast<unsigned> (vendorId));
    char product[16];
    std::snprintf (product, sizeof (product), "PID_%04X", static_cast<unsigned> (kProductId));
    return upper.find (vendor) != std::string::npos && upper.find (product) != std::string::npos;
}
} // namespace corio
