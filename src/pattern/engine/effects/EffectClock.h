#pragma once
// The clock the pattern effects count: the track's own sub-steps while the transport
// plays, the free clock while it does not. Read on the conversion thread inside the
// engine's tick, from the effect hooks.
#include <cstdint>

#include "pattern/engine/EngineState.h"

namespace pattern
{
/** Whether a MIDI-clock unit (a sub-step) of the track's effect clock begins in this
    tick; the cheap test that comes before effectClockOf. */
inline bool effectClockUnitBegins (int track) noexcept
{
    const auto& state = engineState();
    const auto mask = state.transport == kPlaying ? state.subStepAdvanced : state.effectClock;
    return (mask & trackBit (track)) != 0;
}

struct EffectClockPosition
{
    int step = 0;                      // 0..15, the step within the bar
    int subStep = 0;                   // 0..5
    std::int64_t unitsIntoSubStep = 0; // how far the clock already is past the sub-step's start
};

inline EffectClockPosition effectClockOf (const TrackPlayState& t) noexcept
{
    const auto& state = engineState();
    if (state.transport == kPlaying)
    {
        // The accumulator decides when the track's steps sound, so the effects follow it
        // rather than the master clock: swing and chains move them together.
        return { t.swung.step, t.accSubStep, t.accumulator % kUnitsPerSubStep };
    }
    return { state.free.step, state.free.subStep, state.free.phaseUnits % kUnitsPerSubStep };
}
} // namespace pattern
