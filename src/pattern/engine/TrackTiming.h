#pragma once
// Per-track timing: the track's copy of the master clock with the swing warp, the
// phase accumulator, the position rules (running directions, reverse, switch-back,
// mirroring) and pattern chains. Called from the engine's tick on the conversion thread.
#include <cstdint>

namespace pattern
{
/** The swung position, in clock units from the start of the step pair, of a
    position h (0..2 steps, in units) under a swing of 0..100 percent. */
std::int64_t swungUnitsInPair (std::int64_t unitsInPair, int swingPercent) noexcept;

/** Copies the master clock into the track, applies the swing warp and works out
    how far the track moves this tick. */
void updateTrackClock (int track);

/** Acts on the track's pattern, direction and swing change flags. */
void handleTrackPatternChanges (int track);

/** Feeds the accumulator and advances the track's position (or re-arms the track
    start while stopped); marks the step- and sub-step-advanced bits. */
void advanceTrack (int track);

/** Puts the track at the start of its pattern (position 0, or the last position
    backwards when the pattern is reversed). */
void placeTrackAtStart (int track);

/** Every track back to its start position. */
void returnTracksToStart();

/** Every chained track back to the first entry of its chain. */
void rewindChains();
} // namespace pattern
