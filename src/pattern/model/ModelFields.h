#pragma once
// Checked access to the process-wide DeviceModel by track, pattern, bar and step.
// Every index comes from outside (device bytes, callers): an index below 0, with
// bit 7 set or beyond the last track (7), pattern (15), bar (7) or step (15) reads
// as the field's fixed default and is ignored by writers. Writers mark the change
// masks the engine acts on. Called on the conversion thread only.
#include <cstdint>

#include "pattern/model/DeviceModel.h"

namespace pattern
{
inline bool isValidTrack (int track) noexcept { return track >= 0 && track < kTracks; }
inline bool isValidPattern (int pattern) noexcept { return pattern >= 0 && pattern < kPatternsPerTrack; }

/** nullptr when an index is out of range. */
TrackBlock* findTrack (int track) noexcept;
PatternRecord* findPattern (int track, int pattern) noexcept;
StepRecord* findStep (int track, int pattern, int bar, int step) noexcept;

enum class PatternField
{
    length, arpOn, arpOctaves, arpGate, arpRate, arpType,
    echoOn, echoRate, echoFeedback,
    envelopeOn, envelopePeriod, envelopeDepth, envelopeTime, envelopeCurve,
    swing, direction, reverse, switchBack
};

/** Out-of-range indices read 1 for the length, the arpeggiator rate, the echo rate
    and the envelope period, and 0 for every other field. */
int readPatternField (int track, int pattern, PatternField field) noexcept;

/** Stores the value (truncated to the field's width) and marks the track: swing
    marks the swing flag, direction, reverse and switch-back the direction flag, and
    every field the pattern flag. */
void writePatternField (int track, int pattern, PatternField field, int value) noexcept;

enum class TrackField
{
    soundIndex, soundCategory, cutoff, resonance, attack, release, portamento, voiceMode,
    currentPattern, baseNote,
    chainLength, volume, pan, mute, solo, reverbSend, chorusSend, midiChannel
};

/** Out-of-range tracks read 60 for the base note and 0 for every other field. */
int readTrackField (int track, TrackField field) noexcept;

/** Stores the value and marks the matching change flag (sound, a mixer value, solo,
    or the pattern flag for a new current pattern). */
void writeTrackField (int track, TrackField field, int value) noexcept;

/** Chain entry 0..15 (255 = empty; out of range reads 255). */
int readChainEntry (int track, int position) noexcept;
void writeChainEntry (int track, int position, int patternIndex) noexcept;

/** Drum pad level 0..12 in percent (out of range reads 100). */
int readPadLevel (int track, int pad) noexcept;
void writePadLevel (int track, int pad, int level) noexcept;

/** The MIDI channel index 0..15 of a track; the metronome's pseudo-track 9 and any
    other index outside 0..7 use channel index 9. */
int channelOfTrack (int track) noexcept;

/** Copies a whole pattern when the indices are valid and the source carries the
    current version word; marks the track's pattern, direction and swing flags.
    Returns false (and changes nothing) otherwise. */
bool storePattern (int track, int pattern, const PatternRecord& source) noexcept;
} // namespace pattern
