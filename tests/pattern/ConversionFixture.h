#pragma once
// Shared by the engine tests: a freshly defaulted model, the MidiWriter as the engine's
// recording sink, patterns built from a few notes, and the recording read back as
// (tick, kind, number, value) events.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/MidiEventSinks.h"
#include "pattern/engine/SequencerEngine.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelDefaults.h"

namespace pattern::test
{
struct RecordedEvent
{
    int tick;
    enum Kind { noteOn, noteOff, controller } kind;
    int number;   // note or controller
    int value;    // velocity or controller value

    bool operator== (const RecordedEvent& o) const
    {
        return tick == o.tick && kind == o.kind && number == o.number && value == o.value;
    }
};

std::ostream& operator<< (std::ostream& out, const RecordedEvent& e);

/** The note and controller events of a sequence, tick by tick. */
std::vector<RecordedEvent> eventsOf (const juce::MidiMessageSequence& sequence);

struct NoteSpec
{
    int bar, pad, note;
    int gate = 3;
    int velocity = 100;
};

class ConversionFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    /** Adds a note to the pattern's step (bar, pad), marking the step as playing. */
    static void addNote (PatternRecord& p, const NoteSpec& n);
    static PatternRecord patternWith (std::initializer_list<NoteSpec> notes, int length = 1);

    /** Sets the tempo in tenths of a BPM and runs the conversion. */
    static bool convert (const PatternRecord& p, int bars, int tempo = 1200);

    static std::vector<RecordedEvent> recorded();
    static std::vector<RecordedEvent> recordedNotes();
    /** The notes of the note-ons, in recording order. */
    static std::vector<int> noteOnNumbers();
};
} // namespace pattern::test
