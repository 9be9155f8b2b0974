#pragma once
// The clock the pattern effects count: the track's own sub-steps while the transport
// plays, the free clock while it does not. Read on the conversion thread inside the
// engine's tick, from the effect hooks.
#include <cstdint>

#include "pattern/engine/EngineState.h"

namespace pattern
{
struct EffectClockTick
{
    bool unit = false;                 // a MIDI-clock unit (a sub-step) begins in this tick
    std::int64_t increment = 0;        // clock units moved in this tick
    int step = 0;                      // 0..15, the step within the bar
    int subStep = 0;                   // 0..5
    std::int64_t unitsIntoSubStep = 0; // how far the clock already is past the sub-step's start
};

inline EffectClockTick effectClockOf (int track, const TrackPlayState& t) noexcept
{
    const auto& state = engineState();
    const auto bit = trackBit (track);
    EffectClockTick tick;
    if (state.transport == kPlaying)
    {
        // The accumulator decides when the track's steps sound, so the effects follow it
        // rather than the master clock: swing and chains move them together.
        tick.unit = (state.subStepAdvanced & bit) != 0;
        tick.increment = t.accIncrement;
        tick.step = t.swung.step;
        tick.subStep = t.accSubStep;
        tick.unitsIntoSubStep = t.accumulator % kUnitsPerSubStep;
    }
    else
    {
        tick.unit = (state.effectClock & bit) != 0;
        tick.increment = state.free.incrementUnits;
        tick.step = state.free.step;
        tick.subStep = state.free.subStep;
        tick.unitsIntoSubStep = state.free.phaseUnits % kUnitsPerSubStep;
    }
    return tick;
}
} // namespace pattern
