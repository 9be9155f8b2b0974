#pragma once
// Turns a Standard MIDI File into a pattern: note-on times are quantised down to
// sixteenth-note steps, at most six notes are kept per step and each note's length
// is rounded to quarter-steps; everything else in the file is ignored.
//
// A MIDI file is outside input: the reader never reads past its bytes, always moves
// forward and bounds every number it takes from the file. Files that do not begin
// with an "MThd" header, larger than kMaxMidiFileSize, shorter than kMinMidiFileSize,
// with a division below 4 or a timecode division are refused; chunks of other types
// than "MTrk" are skipped, as every MIDI file reader does.
//
// Threads: runs on the thread of the conversion (the request layer's task thread,
// or a tool's main thread). It writes the process-wide DeviceModel, so it must not
// run at the same time as any other conversion.
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

#include "pattern/midi/QuantiseSummary.h"
#include "pattern/model/PatternRecord.h"

namespace pattern
{
constexpr std::size_t kMinMidiFileSize = 26;
/** Pattern-sized files are a few kilobytes; anything this large is not one of them. */
constexpr std::int64_t kMaxMidiFileSize = 16 * 1024 * 1024;
/** The import lengths a pattern can hold, in bars. */
constexpr int kMinImportLength = 1;
constexpr int kMaxImportLength = kBarsPerPattern;

/** Why a file is refused before any track is read (ok: it is not). */
enum class MidiFileCheck
{
    ok,
    unreadable,
    tooLarge,
    tooShort,
    notMidiFile,   ///< no "MThd" header at the start
    noStepLength   ///< a division below 4 or a timecode division
};

/** The header check that convertMidiData makes first. */
MidiFileCheck checkMidiHeader (const void* data, std::size_t size) noexcept;

/** The same check for a file, reading only its header; for telling the user why it was refused. */
MidiFileCheck checkMidiFile (const juce::File& path);

/** Quantises the file's bytes into the target, which the caller has reset to the
    default pattern. The import length (bars) is clamped into 1..8 and becomes the
    pattern's length. False when checkMidiHeader refuses the bytes; true otherwise,
    even when no note was found.
    With a summary, it receives what was placed and what did not fit (on success only). */
bool convertMidiData (const void* data, std::size_t size, PatternRecord& target, int importLength,
                      QuantiseSummary* summary = nullptr) noexcept;

/** Reads the whole file and converts it as convertMidiData does. False also when the
    file cannot be read or is larger than kMaxMidiFileSize. */
bool convertMidiFile (const juce::File& path, PatternRecord& target, int importLength, QuantiseSummary* summary = nullptr);

/** What the device is sent for a dropped file: all patterns of the model are reset,
    the file is converted into track 0, pattern 0 and that pattern is encoded into a
    4096-byte block. On failure the block is 4096 zero bytes and the result false. */
bool makePatternBlockFromMidiFile (const juce::File& path, int importLength, juce::MemoryBlock& block,
                                   QuantiseSummary* summary = nullptr);
} // namespace pattern
