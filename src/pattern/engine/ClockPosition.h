#pragma once
// A position on one of the sequencer's clocks. Time is counted in exact integer
// units (kUnitsPerStep per sixteenth note) so that step boundaries fall on the
// millisecond the tempo puts them on, with no drift over long exports; the
// floating-point phase and increment are derived from the units.
#include <cstdint>

namespace pattern
{
/** One step (a sixteenth note) in clock units: a tempo of T tenths of a BPM moves
    T units per millisecond, so 120.0 BPM is 1200 units per ms and 125 ms per step. */
constexpr std::int64_t kUnitsPerStep = 150000;
constexpr std::int64_t kUnitsPerSubStep = kUnitsPerStep / 6;   // one MIDI clock

struct ClockPosition
{
    std::int64_t phaseUnits = 0;       // position inside the step, 0..kUnitsPerStep-1
    std::int64_t incrementUnits = 0;   // movement during the last tick
    std::uint8_t step = 0;             // 0..15
    std::uint8_t subStep = 0;          // int (phase x 6)
    std::uint16_t bar = 0;

    double phase() const noexcept { return (double) phaseUnits / (double) kUnitsPerStep; }
    double increment() const noexcept { return (double) incrementUnits / (double) kUnitsPerStep; }

    /** Steps since bar 0 step 0, the time base of the recorder. */
    double absoluteSteps() const noexcept { return bar * 16.0 + step + phase(); }

    /** Units since the start of the current bar. */
    std::int64_t unitsInBar() const noexcept { return step * kUnitsPerStep + phaseUnits; }
};
} // namespace pattern
