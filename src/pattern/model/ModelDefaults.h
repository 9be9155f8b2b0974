#pragma once
// The three resets of the DeviceModel, from the narrowest to the widest. Called on
// the conversion thread before a conversion runs.
#include "pattern/model/PatternRecord.h"
#include "pattern/model/SoundPresetTable.h"

namespace pattern
{
/** The pattern every slot holds after a reset (version, default steps, length 1, effect defaults). */
PatternRecord makeDefaultPattern() noexcept;

/** Copies the default pattern into all 128 patterns, turns step sorting on and marks
    every track's pattern as changed. */
void resetAllPatterns() noexcept;

/** Rebuilds the sound lookup, gives every track its default sound, base note and mixer
    values, resets all patterns, empties the chains and marks every sound and mixer
    value as changed. */
void applyTrackDefaults() noexcept;

/** Tempo 1200, the four NRPN settings (both groups marked), chromatic scale on key 0
    (marked for every track), then the track defaults. */
void applyEngineDefaults() noexcept;

/** The SoundPresetTable row that a track's sound index and category select, or nullptr. */
const SoundPresetRow* trackSoundRow (int track) noexcept;
} // namespace pattern
