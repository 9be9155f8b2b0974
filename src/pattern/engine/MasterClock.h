#pragma once
// The master clock (runs while playing), the free clock (always runs), the start
// of play, MIDI clock and the metronome. Called once per tick on the conversion thread.
#include <cstdint>

namespace pattern
{
/** Clock units one millisecond moves at the model's effective tempo (tempo + offset,
    in tenths of a BPM); 0 when that is not positive. */
std::int64_t unitsPerMillisecond() noexcept;

/** Advances both clocks by the tick's elapsed milliseconds and handles the start. */
void advanceClocks();
} // namespace pattern
