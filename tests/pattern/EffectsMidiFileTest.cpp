// A pattern with all three effects on, converted for one bar at 120 BPM and written
// as a MIDI file: the file's events against values worked out by hand.
#include <algorithm>

#include "EffectsFixture.h"
#include "TestSupport.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class EffectsMidiFileTest : public EffectsFixture
{
protected:
    quillby::test::TempFolder folder;
};

/** Reads the file's only track back as sorted (tick, kind, number, value) events. */
std::vector<RecordedEvent> eventsOfFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in) || midi.getNumTracks() != 1)
        return {};
    return eventsOf (*midi.getTrack (0));
}

void sortEvents (std::vector<RecordedEvent>& events)
{
    std::sort (events.begin(), events.end(), [] (const RecordedEvent& a, const RecordedEvent& b)
    {
        return std::tie (a.tick, a.kind, a.number, a.value) < std::tie (b.tick, b.kind, b.number, b.value);
    });
}
} // namespace

TEST_F (EffectsMidiFileTest, ArpeggioEchoAndEnvelopeOfOneBar)
{
    // C-E-G held for the bar; arpeggio Up over two octaves, a quarter note apart (rate 1),
    // gate 25 (one step); echoes every eighth (rate 3 = 12 clocks) with feedback 50; the
    // envelope rises over 250 ms in every 500 ms beat.
    auto p = heldChord ({ 60, 64, 67 });
    p.arpOn = 1;
    p.arpType = 0;
    p.arpOctaves = 2;
    p.arpRate = 1;
    p.arpGate = 25;
    p.echoOn = 1;
    p.echoRate = 3;
    p.echoFeedback = 50;
    p.envelopeOn = 1;
    p.envelopePeriod = 1;
    p.envelopeDepth = 100;
    p.envelopeTime = 15;
    p.envelopeCurve = 0;
    ASSERT_TRUE (convert (p, 1));
    const auto file = folder / "effects.mid";
    ASSERT_TRUE (MidiWriter::getInstance()->writeFile (file));

    // Arpeggio notes at steps 0, 4, 8, 12 (0, 480, 960, 1440 ticks), each held one step:
    // the gate runs out 125 ms after the note starts. An echo starts on the 12th clock
    // after its note started, at half the velocity each time; a release is repeated on
    // the 12th clock after the one that follows it, so each repeat lasts one step too.
    struct Note { int start, end, note, velocity; };
    const Note notes[] = {
        { 1, 121, 60, 100 }, { 480, 600, 64, 100 }, { 960, 1080, 67, 100 }, { 1440, 1560, 72, 100 },
        { 240, 360, 60, 50 }, { 480, 600, 60, 25 }, { 720, 840, 60, 12 }, { 960, 1080, 60, 6 }, { 1200, 1320, 60, 3 }, { 1440, 1560, 60, 1 },
        { 720, 840, 64, 50 }, { 960, 1080, 64, 25 }, { 1200, 1320, 64, 12 }, { 1440, 1560, 64, 6 }, { 1680, 1800, 64, 3 },
        { 1200, 1320, 67, 50 }, { 1440, 1560, 67, 25 }, { 1680, 1800, 67, 12 },
        { 1680, 1800, 72, 50 },
    };
    // Controller 11 in each beat: (x / 250)^2 x 127 + 0.5 at each clock seen, x being the
    // milliseconds since the beat began (clocks 20.83 ms apart, seen on the next whole ms).
    const std::pair<int, int> rise[] = {
        { 0, 0 }, { 20, 1 }, { 40, 4 }, { 60, 8 }, { 81, 14 }, { 101, 22 }, { 120, 32 },
        { 140, 43 }, { 160, 57 }, { 180, 72 }, { 201, 89 }, { 221, 107 }, { 240, 127 },
    };

    std::vector<RecordedEvent> expected;
    for (const auto& n : notes)
    {
        expected.push_back ({ n.start, RecordedEvent::noteOn, n.note, n.velocity });
        expected.push_back ({ n.end, RecordedEvent::noteOff, n.note, 0 });
    }
    for (int beat = 0; beat < 4; ++beat)
        for (const auto& [tick, value] : rise)
            expected.push_back ({ beat == 0 && tick == 0 ? 1 : beat * 480 + tick, RecordedEvent::controller, 11, value });
    expected.push_back ({ 1920, RecordedEvent::controller, 11, 0 });

    auto actual = eventsOfFile (file);
    sortEvents (expected);
    sortEvents (actual);
    EXPECT_EQ (actual, expected);
}
