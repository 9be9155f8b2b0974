/*
 * Builds patterns from note specs on top of a defaulted model and reads back what the MidiWriter
 * recorded as comparable events. SetUp must run before any conversion, because it puts the shared
 * model in its defaults and routes recording to the MidiWriter. convert then writes the tempo into
 * the model and runs the engine, and recorded and its filters read the writer's whole sequence.
 */
#include "ConversionFixture.h"

#include <ostream>

namespace pattern::test
{
std::ostream& operator<< (std::ostream& out, const RecordedEvent& e)
{
    // Indexed by Kind, so the names must stay in the order noteOn, noteOff, controller; gtest uses
    // this to print mismatched events.
    const char* kinds[] = { "on", "off", "cc" };
    return out << "{" << e.tick << " " << kinds[e.kind] << " " << e.number << " " << e.value << "}";
}

void ConversionFixture::SetUp()
{
    applyEngineDefaults();
    addConversionRecordingSet();
    setRecordingSink (MidiWriter::getInstance());
}

void ConversionFixture::addNote (PatternRecord& p, const NoteSpec& n)
{
    auto& step = p.steps[n.bar][n.pad];
    int slot = 0;
    // On a step that does not play yet, slot 0 is taken whatever its used bit says; otherwise the
    // first unused slot is taken, so a second note on the same step lands in slot 1.
    while (slot < kSlotsPerStep && step.plays() && step.slotUsed (slot))
        ++slot;
    // A failed ASSERT leaves only addNote; patternWith carries on and returns the pattern without
    // this note.
    ASSERT_LT (slot, kSlotsPerStep);
    step.slots[slot] = { (std::uint8_t) n.gate, (std::uint8_t) n.note, (std::uint8_t) n.velocity };
    // The first note replaces the step's flags rather than adding to them, which drops any slot
    // bits the default step had.
    if (! step.plays())
        step.flags = kStepPlays;
    step.flags |= slotBit (slot);
}

PatternRecord ConversionFixture::patternWith (std::initializer_list<NoteSpec> notes, int length)
{
    auto p = makeDefaultPattern();
    p.length = (std::uint8_t) length;
    for (const auto& n : notes)
        addNote (p, n);
    return p;
}

bool ConversionFixture::convert (const PatternRecord& p, int bars, int tempo)
{
    deviceModel().globals.tempo = (std::uint16_t) tempo;
    return runConversion (p, bars);
}

std::vector<RecordedEvent> eventsOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<RecordedEvent> events;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        // Timestamps are rounded to the nearest tick; program changes and all other kinds are
        // dropped.
        const int tick = juce::roundToInt (m.getTimeStamp());
        if (m.isNoteOn())
            events.push_back ({ tick, RecordedEvent::noteOn, m.getNoteNumber(), m.getVelocity() });
        else if (m.isNoteOff())
            events.push_back ({ tick, RecordedEvent::noteOff, m.getNoteNumber(), 0 });
        else if (m.isController())
            events.push_back ({ tick, RecordedEvent::controller, m.getControllerNumber(), m.getControllerValue() });
    }
    return events;
}

std::vector<RecordedEvent> ConversionFixture::recorded()
{
    return eventsOf (MidiWriter::getInstance()->getSequence());
}

std::vector<RecordedEvent> ConversionFixture::recordedNotes()
{
    std::vector<RecordedEvent> notes;
    for (const auto& e : recorded())
        if (e.kind != RecordedEvent::controller)
            notes.push_back (e);
    return notes;
}

std::vector<int> ConversionFixture::noteOnNumbers()
{
    std::vector<int> notes;
    for (const auto& e : recorded())
        if (e.kind == RecordedEvent::noteOn)
            notes.push_back (e.number);
    return notes;
}
} // namespace pattern::test
