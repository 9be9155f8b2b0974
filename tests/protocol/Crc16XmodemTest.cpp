/*
 * Checks crc16Xmodem against fixed expected values, feeding each case's characters as unsigned
 * bytes, including the standard "123456789" check value.
 */
#include <gtest/gtest.h>

#include "protocol/Crc16Xmodem.h"

#include <string>

namespace
{
struct CrcCase
{
    std::string text;
    std::uint16_t expected;
};

class Crc16XmodemTest : public ::testing::TestWithParam<CrcCase>
{
};

TEST_P (Crc16XmodemTest, MatchesTheCheckValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (crc16Xmodem (reinterpret_cast<const std::uint8_t*> (c.text.data()), c.text.size()), c.expected);
}

// An empty input yields 0x0000, so a zero length leaves the sum at its starting value.
INSTANTIATE_TEST_SUITE_P (CheckValues, Crc16XmodemTest,
                          ::testing::Values (CrcCase { "123456789", 0x31C3 }, CrcCase { "abc", 0x9DD6 },
                                             CrcCase { "", 0x0000 }));
} // namespace
