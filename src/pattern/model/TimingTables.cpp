/*
 * Lookups of the device's fixed timing values by index, each turning a bad index into a set
 * default; the envelope table is computed at compile time and checked by the static_assert.
 */
#include "pattern/model/TimingTables.h"

#include <array>
#include <cstddef>

namespace pattern
{
namespace
{
    constexpr int kClockUnits[8] = { 48, 24, 18, 12, 8, 6, 4, 3 };

    // Entry i = 10 x round (1 + 199 i / 127), halves rounded up; kept in integers so
    // that the table is exact: round (x / 127) = (2x + 127) / 254.
    constexpr std::array<std::uint16_t, 128> makeEnvelopeTimes()
    {
        std::array<std::uint16_t, 128> table {};
        for (int i = 0; i < 128; ++i)
            table[(std::size_t) i] = (std::uint16_t) (10 * ((2 * (127 + 199 * i) + 127) / 254));
        return table;
    }

    constexpr auto kEnvelopeTimes = makeEnvelopeTimes();
    static_assert (kEnvelopeTimes[0] == 10 && kEnvelopeTimes[1] == 30 && kEnvelopeTimes[15] == 250
                   && kEnvelopeTimes[127] == 2000);

    constexpr double kArpIntervals[8] = { 8.0, 4.0, 3.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0, 0.5 };
} // namespace

int clockUnitsForIndex (int index) noexcept
{
    return index >= 0 && index < 8 ? kClockUnits[index] : 24;
}

int envelopeTimeMs (int index) noexcept
{
    // Negative indices and those of 128 or more read the last entry, 2000 ms.
    if (index < 0 || (index & 0x80) != 0 || index > 127)
        return kEnvelopeTimes[127];
    return kEnvelopeTimes[(std::size_t) index];
}

double arpeggiatorIntervalSteps (int rateIndex) noexcept
{
    return rateIndex >= 0 && rateIndex < 8 ? kArpIntervals[rateIndex] : 1.0;
}
} // namespace pattern
