#pragma once
// Idle tracks: a playing track whose pattern has no playing step and that has no
// note, no pending message, no swing, no chain and no effects would only move its
// position each tick, unheard. It sleeps instead and catches up on its position as
// soon as anything could make it heard. This keeps a 32-bar export at the slowest
// tempo within milliseconds. Called from the engine's tick on the conversion thread.
#include <cstdint>

namespace pattern
{
/** Before a tick's clocks: wakes (and catches up) the tracks that may have work. */
void wakeTracksWithWork();

/** After a tick: puts the tracks that have nothing to do to sleep. */
void sleepIdleTracks();

/** Catches up and wakes every sleeping track (transport changes, resets). */
void wakeAllTracks();
} // namespace pattern
