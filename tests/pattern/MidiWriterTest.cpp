// The recorder and the file it writes; the output fan-out.
#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "TestSupport.h"
#include "pattern/midi/MidiDeviceManager.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class MidiWriterTest : public ConversionFixture
{
protected:
    MidiWriter& writer = *MidiWriter::getInstance();
    quillby::test::TempFolder folder;

    // Builds a clock position from a bar, a step and a fraction of a step scaled into phase units;
    // at (1, 2, 0.5) lies two and a half steps into bar 1.
    static ClockPosition at (int bar, int step, double phase)
    {
        ClockPosition c;
        c.bar = (std::uint16_t) bar;
        c.step = (std::uint8_t) step;
        c.phaseUnits = (std::int64_t) (phase * (double) kUnitsPerStep);
        return c;
    }
};
} // namespace

TEST_F (MidiWriterTest, KeepsNotesAndControllersOfTheRecordedTrackOnly)
{
    // Only track 0's notes and controllers are expected to survive: the track-1 note-on, the
    // program change and the pitch wheel are left out, so three events remain.
    writer.clear();
    writer.record (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), at (1, 2, 0.5));
    writer.record (1, juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100), at (0, 0, 0));
    writer.record (0, juce::MidiMessage::programChange (1, 5), at (0, 0, 0));
    writer.record (0, juce::MidiMessage::pitchWheel (1, 100), at (0, 0, 0));
    writer.record (0, juce::MidiMessage::controllerEvent (1, 74, 3), at (0, 3, 0));
    writer.record (0, juce::MidiMessage::noteOff (1, 60), at (1, 3, 0));

    const auto& sequence = writer.getSequence();
    ASSERT_EQ (sequence.getNumEvents(), 3);
    // At 120 ticks per step and 16 steps per bar, the controller at step 3 lands on 360 and the
    // note-on at bar 1, step 2.5 lands on 2220. The sequence comes out in time order although the
    // note-on was recorded first.
    EXPECT_DOUBLE_EQ (sequence.getEventPointer (0)->message.getTimeStamp(), 360.0);
    EXPECT_DOUBLE_EQ (sequence.getEventPointer (1)->message.getTimeStamp(), (16 + 2.5) * 120.0);
    // The note-on is linked to its note-off, so the recorder pairs them.
    EXPECT_EQ (sequence.getEventPointer (1)->noteOffObject, sequence.getEventPointer (2));
}

TEST_F (MidiWriterTest, FileHasTheExpectedHeaderAndNoTempo)
{
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 }, { 0, 8, 67, 7, 80 } }), 2));
    const auto file = folder / "out.mid";
    // Putting stale text there first shows that writing replaces an existing file.
    file.replaceWithText ("something old that must go");
    ASSERT_TRUE (writer.writeFile (file));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::uint8_t header[] = { 0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x01, 0xE0 };
    ASSERT_GE (bytes.getSize(), sizeof (header) + 8);
    EXPECT_EQ (std::memcmp (bytes.getData(), header, sizeof (header)), 0);
    // The track chunk follows right after the 14-byte header.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bytes.getData()) + 14, "MTrk", 4), 0);

    juce::FileInputStream in (file);
    juce::MidiFile read;
    // Passing false stops the reader from adding note-offs of its own, so only the note-offs in
    // the file are counted.
    ASSERT_TRUE (read.readFrom (in, false));
    ASSERT_EQ (read.getNumTracks(), 1);
    const auto* track = read.getTrack (0);
    std::vector<std::pair<int, int>> onsAndOffs;   // (tick, note) of note-ons, (-tick, note) of offs
    for (int i = 0; i < track->getNumEvents(); ++i)
    {
        const auto& m = track->getEventPointer (i)->message;
        EXPECT_FALSE (m.isTempoMetaEvent());
        if (m.isNoteOn())
            onsAndOffs.push_back ({ (int) m.getTimeStamp(), m.getNoteNumber() });
        else if (m.isNoteOff())
            onsAndOffs.push_back ({ -(int) m.getTimeStamp(), m.getNoteNumber() });
    }
    // In the first bar, note 60 plays from tick 1 to 120 and note 67 from step 8 (960) to 1200.
    // The second bar repeats both 1920 ticks later, its first note on 1920 itself.
    const std::vector<std::pair<int, int>> expected {
        { 1, 60 }, { -120, 60 }, { 960, 67 }, { -1200, 67 },
        { 1920, 60 }, { -2040, 60 }, { 2880, 67 }, { -3120, 67 },
    };
    EXPECT_EQ (onsAndOffs, expected);
}

TEST_F (MidiWriterTest, NothingRecordedOrUnwritablePathFails)
{
    writer.clear();
    // An empty recording writes nothing and leaves no file behind.
    EXPECT_FALSE (writer.writeFile (folder / "empty.mid"));
    EXPECT_FALSE ((folder / "empty.mid").exists());

    writer.record (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), at (0, 0, 0));
    const auto blocker = folder / "file";
    blocker.replaceWithText ("x");
    // The parent of this path is a plain file, so the write fails even with an event recorded.
    EXPECT_FALSE (writer.writeFile (blocker.getChildFile ("inside.mid")));
}

TEST_F (MidiWriterTest, FanOutHasNoDevices)
{
    auto* manager = MidiDeviceManager::getInstance();
    EXPECT_EQ (manager->getNumOutputs(), 0);
    EXPECT_EQ (manager->getNumInputs(), 0);
    manager->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));   // reaches no device, must not fail
}

TEST_F (MidiWriterTest, AnOutputSinkThatIsDeletedIsNoLongerCalled)
{
    {
        struct CountingSink : MidiOutputSink
        {
            void send (const juce::MidiMessage&) override { ++sent; }
            int sent = 0;
        } outputs;
        // The sink lives only in this block; the test expects its destruction to clear the
        // installed sink, as checked right after the block.
        setOutputSink (&outputs);
        ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
        EXPECT_GT (outputs.sent, 0);
    }
    EXPECT_EQ (getOutputSink(), nullptr);
    // Under the address sanitizer a call into the deleted sink would stop the test here.
    EXPECT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    // The second conversion runs without a sink and still records its notes.
    EXPECT_FALSE (recordedNotes().empty());
}
