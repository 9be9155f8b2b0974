#pragma once
// The order in which the 4 x 4 pad grid of a bar is played for each running
// direction. Constant data, safe from any thread.
#include <cstdint>

namespace pattern
{
/** Pad (4 x row + column) played at position 0..15 of a bar under the direction.
    Directions other than 1, 2 and 3 play Right; positions above 15 read pad 0. */
int padForPosition (std::uint32_t direction, int position) noexcept;

/** The inverse lookup: the position at which the direction plays the pad (0 when out of range). */
int positionForPad (std::uint32_t direction, int pad) noexcept;
} // namespace pattern
