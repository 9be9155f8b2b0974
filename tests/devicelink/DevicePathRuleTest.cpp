// Which device paths in plug and unplug events are the device's.
#include <gtest/gtest.h>

#include "devicelink/hid/DevicePathRule.h"

namespace
{
// One row of the table: a path, the vendor ID handed to devicePathMatches, and the expected
// verdict. The product is not a field: every matching row carries PID_0049 and the row with
// PID_0048 fails, so the rule looks for that one product itself.
struct PathCase
{
    const char* label;
    const char* path;
    std::uint16_t vendorId;
    bool matches;
};

TEST (DevicePathRule, VendorAndProductAnywhereInThePathWithoutRegardToCase)
{
    // The last two rows bound the length: "VID_1209PID_0049" is 8 + 8 = 16 characters and matches
    // with nothing between the two parts, while the 7-character "PID_004" cannot hold even one of
    // them.
    const PathCase cases[] = {
        { "upper case", R"(\\?\HID#VID_1209&PID_0049#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", 0x1209, true },
        { "lower case", R"(\\?\hid#vid_1209&pid_0049#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", 0x1209, true },
        { "hex digits of the vendor in lower case", R"(\\?\hid#vid_abcd&pid_0049#1)", 0xABCD, true },
        { "vendor written with leading zeros", "HID#VID_0042&PID_0049", 0x0042, true },
        { "another vendor", R"(\\?\HID#VID_1208&PID_0049#1)", 0x1209, false },
        { "another product", R"(\\?\HID#VID_1209&PID_0048#1)", 0x1209, false },
        { "product only", R"(\\?\HID#PID_0049#1)", 0x1209, false },
        { "vendor only", R"(\\?\HID#VID_1209#1)", 0x1209, false },
        { "vendor without its prefix", R"(\\?\HID#1209&PID_0049#1)", 0x1209, false },
        { "empty", "", 0x1209, false },
        { "seven characters never match", "PID_004", 0x1209, false },
        { "shortest path that can hold both", "VID_1209PID_0049", 0x1209, true },
    };
    for (const auto& c : cases)
    {
        // Names the row in any failure below, so a wrong verdict points at its case rather than
        // only at the loop.
        SCOPED_TRACE (c.label);
        EXPECT_EQ (corio::devicePathMatches (c.path, c.vendorId), c.matches);
    }
}
} // namespace
