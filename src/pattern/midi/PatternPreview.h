#pragma once
// What the PATTERN page draws of a pattern: its notes over a length of bars, in the
// ticks of the MIDI files this program writes (480 a quarter note, 120 a step). Two
// kinds: the device's pattern as the sequencer plays it (taken from the recording a MIDI
// export writes, so it holds exactly the notes of the file), and a pattern made from a
// MIDI file, as its steps hold it, with what did not fit.
// Plain data and pure functions: made on the conversion thread, read on any thread.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "pattern/midi/QuantiseSummary.h"
#include "pattern/model/PatternRecord.h"

namespace pattern
{
struct PreviewNote
{
    int start = 0;   ///< ticks from the start of the first bar
    int end = 0;     ///< ticks; never before start
    int note = 0;    ///< 0..127
    int velocity = 0;

    bool operator== (const PreviewNote& o) const noexcept
    {
        return start == o.start && end == o.end && note == o.note && velocity == o.velocity;
    }
};

struct PatternPreview
{
    static constexpr int kTicksPerStep = 120;
    static constexpr int kTicksPerBeat = 4 * kTicksPerStep;
    static constexpr int kTicksPerBar = kStepsPerBar * kTicksPerStep;

    int bars = 1;
    std::vector<PreviewNote> notes;   ///< in order of their start
    /** Set for a pattern made from a MIDI file: what it held that did not fit. */
    std::optional<QuantiseSummary> quantised;

    int lengthTicks() const noexcept { return bars * kTicksPerBar; }
};

/** The notes of a recording as a MIDI file written from it holds them: times rounded to
    whole ticks as the file's writer rounds them, each note-on ending at its note-off (or,
    without one, at the end of the length). Controllers are not notes. */
PatternPreview previewOfRecording (const juce::MidiMessageSequence& recording, int bars);

/** The steps of a pattern over its own length: each used slot of a step that plays is a
    note from the step's start, (gate + 1) quarter-steps long. */
PatternPreview previewOfSteps (const PatternRecord& pattern, const QuantiseSummary& summary);
} // namespace pattern
