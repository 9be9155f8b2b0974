/*
 * Collects the note and controller messages of one chosen track into a sequence stamped in ticks,
 * and writes that sequence out as a one-track MIDI file. Each note-on is paired with its note-off
 * as it arrives, through a table of open note-ons kept by channel and note. clear() empties both
 * the sequence and that table together, so that no table entry is left pointing at an event the
 * cleared sequence has deleted.
 */
#include "pattern/midi/MidiWriter.h"

#include <cstring>

namespace pattern
{
JUCE_IMPLEMENT_SINGLETON (MidiWriter)

MidiWriter::MidiWriter()
{
    // writeFile sets this again, because it clears the file before adding the track.
    midiFile.setTicksPerQuarterNote (kTicksPerQuarterNote);
}

MidiWriter::~MidiWriter()
{
    clearSingletonInstance();
}

void MidiWriter::record (int track, const juce::MidiMessage& message, const ClockPosition& trackClock)
{
    if (track != recordedTrack)
        return;
    if (! (message.isNoteOnOrOff() || message.isController()))
        return;

    // The time stamp is in ticks: for example, an absoluteSteps() of 17 gives 17 × 120 = 2040
    // ticks. The returned holder is what the pairing table stores.
    auto* holder = sequence.addEvent (juce::MidiMessage (message, trackClock.absoluteSteps() * kTicksPerStep));

    const auto& m = holder->message;
    if (m.isNoteOn())
    {
        // MIDI channels 1 to 16 map to rows 0 to 15 of the table.
        auto& open = openNotes[m.getChannel() - 1][m.getNoteNumber()];
        if (open != nullptr)
        {
            // A second note-on before any note-off: close the first one here, as a full
            // re-match of the sequence would.
            auto* inserted = sequence.addEvent (juce::MidiMessage (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()),
                                                                   m.getTimeStamp()));
            // The inserted note-off has the new note-on's time stamp, so the first note ends
            // exactly where the second begins.
            open->noteOffObject = inserted;
        }
        open = holder;
    }
    else if (m.isNoteOff())
    {
        matchNoteOff (holder);
    }
}

void MidiWriter::matchNoteOff (juce::MidiMessageSequence::MidiEventHolder* noteOff)
{
    const auto& m = noteOff->message;
    auto& open = openNotes[m.getChannel() - 1][m.getNoteNumber()];
    // A note-off with no open note-on stays in the sequence, unpaired.
    if (open != nullptr)
    {
        open->noteOffObject = noteOff;
        open = nullptr;
    }
}

void MidiWriter::clear()
{
    sequence.clear();
    // Zeroing every pointer is needed because sequence.clear() deletes the holders the table
    // points to.
    std::memset (openNotes, 0, sizeof (openNotes));
}

bool MidiWriter::writeFile (const juce::File& path)
{
    if (sequence.getNumEvents() == 0)
        return false;

    sequence.sort();
    midiFile.clear();
    midiFile.setTicksPerQuarterNote (kTicksPerQuarterNote);
    midiFile.addTrack (sequence);

    // An existing file is deleted and an empty one created before the stream opens, so nothing of
    // the old contents remains.
    if (path.exists() && ! path.deleteFile())
        return false;
    if (! path.create())
        return false;

    juce::FileOutputStream out (path, 32768);
    if (! out.openedOk())
        return false;

    if (! midiFile.writeTo (out, 1))
        return false;
    out.flush();
    // The stream's status after flush() reports write errors that writeTo alone may not.
    return out.getStatus().wasOk();
}
} // namespace pattern
