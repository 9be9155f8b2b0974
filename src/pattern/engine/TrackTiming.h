#pragma once
// Per-track timing: the track's copy of the master clock with the swing warp, the
// phase accumulator, the position rules (running directions, reverse, switch-back,
// mirroring) and pattern chains. Called from the engine's tick on the conversion thread.
#include <cstdint>

#include "pattern/engine/EngineState.h"

namespace pattern
{
/** The swung position, in clock units from the start of the step pair, of a
    position h (0..2 steps, in units) under a swing of 0..100 percent. */
std::int64_t swungUnitsInPair (std::int64_t unitsInPair, int swingPercent) noexcept;

/** The general forms of the three per-tick calls below; the inline forms take the
    common cases (no swing; no change flag; a tick inside a step) without a call. */
void updateSwungTrackClock (int track);
void applyTrackPatternChanges (int track);
void advanceTrackGeneral (int track);

/** Copies the master clock into the track, applies the swing warp and works out
    how far the track moves this tick. */
inline void updateTrackClock (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];
    if (t.swing != 0)
    {
        updateSwungTrackClock (track);
        return;
    }
    // Without swing the track's clock is the master's, taken every tick, so it moves
    // exactly as far as the master did.
    const auto& master = state.master;
    t.clock = master;
    t.swung = master;
    t.swungUnitsTaken = master.unitsInBar();
    if (master.incrementUnits < 0)
        t.swung.incrementUnits = 0;
}

/** Acts on the track's pattern, direction and swing change flags. */
inline void handleTrackPatternChanges (int track)
{
    const auto& c = deviceModel().changes;
    if (((c.swing | c.pattern | c.direction) & trackBit (track)) != 0)
        applyTrackPatternChanges (track);
}

/** Feeds the accumulator and advances the track's position (or re-arms the track
    start while stopped); marks the step- and sub-step-advanced bits. */
inline void advanceTrack (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];
    const auto increment = t.swung.incrementUnits;
    const auto next = t.accumulator + increment;
    if (state.transport == kPlaying && (state.starting & trackBit (track)) == 0 && t.speed == 1.0f
        && increment >= 0 && next < kUnitsPerStep)
    {
        t.accIncrement = increment;
        t.accumulator = next;
        const auto subStep = (std::uint8_t) (next / kUnitsPerSubStep);
        if (subStep != t.accSubStep)
        {
            t.accSubStep = subStep;
            state.subStepAdvanced = (std::uint8_t) (state.subStepAdvanced | trackBit (track));
        }
        return;
    }
    advanceTrackGeneral (track);
}

/** Puts the track at the start of its pattern (position 0, or the last position
    backwards when the pattern is reversed). */
void placeTrackAtStart (int track);

/** Moves the track's position on by the clock units it missed while asleep, as
    the per-tick advance would have (no step of a silent pattern is observable). */
void catchUpTrack (int track, std::int64_t missedUnits);

/** True when the current pattern has no step whose play bit is set. */
bool patternHasNoPlayingStep (const PatternRecord& p) noexcept;

/** Every track back to its start position. */
void returnTracksToStart();

/** Every chained track back to the first entry of its chain. */
void rewindChains();
} // namespace pattern
