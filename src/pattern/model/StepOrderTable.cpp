/*
 * Maps play positions 0..15 of a bar to pads of the 4 x 4 grid and back, using one fixed row of
 * the table per running direction.
 */
#include "pattern/model/StepOrderTable.h"

namespace pattern
{
namespace
{
    constexpr std::uint8_t kStepOrder[4][16] = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },   // Right
        { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 },   // Down
        { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },   // Clockwise
        { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },   // Counter Clockwise
    };

    const std::uint8_t* orderFor (std::uint32_t direction) noexcept
    {
        // Any direction outside 1..3 reads the Right row.
        return kStepOrder[direction >= 1 && direction <= 3 ? direction : 0];
    }
} // namespace

int padForPosition (std::uint32_t direction, int position) noexcept
{
    if (position < 0 || position > 15)
        return 0;
    return orderFor (direction)[position];
}

int positionForPad (std::uint32_t direction, int pad) noexcept
{
    const auto* order = orderFor (direction);
    // Linear search of the row: for Clockwise, pad 7 is found at position 4. A pad outside 0..15
    // matches nothing and gives 0.
    for (int i = 0; i < 16; ++i)
        if (order[i] == pad)
            return i;
    return 0;
}
} // namespace pattern
