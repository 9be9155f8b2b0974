#pragma once
// The per-track output pipeline that turns the wanted notes into note messages:
//   1 wanted set and start requests, 2 arpeggiator (effect hook), 3 voice mode,
//   4 note echo (effect hook), 5 mute/solo, 6 live notes of the selected track,
//   then the expression envelope (effect hook), 7 voice limit, 8 note messages.
// Called from the engine's tick on the conversion thread.
#include <cstdint>

#include "pattern/engine/NoteSet.h"

namespace pattern
{
/** Stages 1 to 6 and the envelope hook. */
void runOutputStagesToEnvelope (int track);

/** Stages 7 and 8. */
void runVoiceLimitAndNoteMessages (int track);

/** Stage 3 in mono mode: one note, the lowest new start, else the previous note
    while it is still in the set. monoNote is the track's previous note (-1 none). */
void applyMonoVoice (NoteSet& output, NoteSet& starts, int& monoNote) noexcept;

/** Stage 7: with more than six start requests, the first six from the highest note
    down are kept and each further note replaces the quietest kept one when it is
    louder (on equal velocities the most recently kept; 127 is never replaced).
    Losers leave both the start requests and the output set. */
void applyVoiceLimit (NoteSet& output, NoteSet& starts, const std::uint8_t (&velocity)[128]) noexcept;
} // namespace pattern
