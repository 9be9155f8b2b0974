#pragma once
// Records what one track of the sequencer plays and writes it as a Standard MIDI
// File: the engine's recording sink while a conversion installs it. Singleton; record()
// and clear() are called by the engine on the conversion thread, writeFile() by the
// conversion afterwards on the same thread.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "pattern/engine/ClockPosition.h"
#include "pattern/engine/MidiEventSinks.h"

namespace pattern
{
class MidiWriter : public MidiRecordingSink, private juce::DeletedAtShutdown
{
public:
    /** 480 ticks per quarter note: one sixteenth-note step is 120 ticks. */
    static constexpr int kTicksPerQuarterNote = 480;
    static constexpr int kTicksPerStep = kTicksPerQuarterNote / 4;

    MidiWriter();
    ~MidiWriter() override;

    /** Keeps note-offs, note-ons and control changes of the recorded track, stamped
        (bar x 16 + step + phase) x 120 ticks from the track's copy of the master clock. */
    void record (int track, const juce::MidiMessage& message, const ClockPosition& trackClock) override;

    /** Forgets the recording; the engine calls it whenever the transport starts from stop. */
    void clear() override;

    /** Writes the recording as a format 1 file with one track at 480 ticks per quarter
        note (no tempo event). False when nothing was recorded, the file cannot be
        opened or a write fails. */
    bool writeFile (const juce::File& path);

    int getRecordedTrack() const noexcept { return recordedTrack; }
    void setRecordedTrack (int track) noexcept { recordedTrack = track; }
    const juce::MidiMessageSequence& getSequence() const noexcept { return sequence; }

    JUCE_DECLARE_SINGLETON (MidiWriter, false)

private:
    void matchNoteOff (juce::MidiMessageSequence::MidiEventHolder* noteOff);

    int recordedTrack = 0;
    juce::MidiMessageSequence sequence;
    juce::MidiFile midiFile;
    /** Note-ons still waiting for their note-off, by channel and note, so that pairs are
        matched as each note-off arrives without rescanning the whole recording. */
    juce::MidiMessageSequence::MidiEventHolder* openNotes[16][128] {};

    JUCE_DECLARE_NON_COPYABLE (MidiWriter)
};
} // namespace pattern
