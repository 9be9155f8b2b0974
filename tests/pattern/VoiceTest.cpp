// Voice handling: mono mode, the six-voice limit.
#include "ConversionFixture.h"
#include "pattern/engine/OutputPipeline.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class VoiceTest : public ConversionFixture {};

// Builds a set from a list; order of insertion does not matter.
NoteSet setOf (std::initializer_list<int> notes)
{
    NoteSet s;
    for (int n : notes)
        s.add (n);
    return s;
}

// Lists a set as forEach visits it; the tests' expected vectors are ascending.
std::vector<int> notesOf (const NoteSet& s)
{
    std::vector<int> v;
    s.forEach ([&] (int n) { v.push_back (n); });
    return v;
}
} // namespace

TEST_F (VoiceTest, ChordInMonoModeSoundsOneNote)
{
    // Voice modes 0 and 2 sound one note of the chord 67, 60, 64; mode 1 sounds all three.
    const struct { int voiceMode; std::vector<int> notes; } cases[] = {
        { 0, { 60 } },
        { 2, { 60 } },
        { 1, { 60, 64, 67 } },
    };
    for (const auto& c : cases)
    {
        applyEngineDefaults();
        deviceModel().tracks[0].header.voiceMode = (std::uint8_t) c.voiceMode;
        ASSERT_TRUE (convert (patternWith ({ { 0, 0, 67 }, { 0, 0, 60 }, { 0, 0, 64 } }), 1));
        EXPECT_EQ (noteOnNumbers(), c.notes) << "voice mode " << c.voiceMode;
    }
}

TEST_F (VoiceTest, MonoKeepsTheHeldNoteUntilANewOneStarts)
{
    // First call: 70 starts, so it becomes the mono note and 50 is dropped from the output;
    // second: nothing starts and 70 is still held, so it stays; third: 70 is no longer held and 50
    // did not start, so mono is -1 and nothing sounds.
    NoteSet output = setOf ({ 50, 70 });
    NoteSet starts = setOf ({ 70 });
    int mono = -1;
    applyMonoVoice (output, starts, mono);
    EXPECT_EQ (mono, 70);
    EXPECT_EQ (notesOf (output), (std::vector<int> { 70 }));
    EXPECT_EQ (notesOf (starts), (std::vector<int> { 70 }));

    output = setOf ({ 50, 70 });
    starts = {};
    applyMonoVoice (output, starts, mono);
    EXPECT_EQ (notesOf (output), (std::vector<int> { 70 }));
    EXPECT_TRUE (starts.isEmpty());

    output = setOf ({ 50 });
    applyMonoVoice (output, starts, mono);
    EXPECT_EQ (mono, -1);
    EXPECT_TRUE (output.isEmpty());
}

TEST_F (VoiceTest, EightStartsKeepTheSixLoudest)
{
    // Eight starts keep six, ranked by velocity; in "a tie replaces the most recently kept note"
    // 60 (velocity 10) and 63 are dropped, 63 losing its tie at 40 against 64.
    const struct { const char* name; std::vector<std::pair<int, int>> notes; std::vector<int> kept; } cases[] = {
        { "distinct velocities",
          { { 60, 10 }, { 61, 80 }, { 62, 30 }, { 63, 90 }, { 64, 20 }, { 65, 70 }, { 66, 60 }, { 67, 50 } },
          { 61, 62, 63, 65, 66, 67 } },
        { "the two lowest notes are louder",
          { { 60, 100 }, { 61, 100 }, { 62, 10 }, { 63, 10 }, { 64, 50 }, { 65, 50 }, { 66, 50 }, { 67, 50 } },
          { 60, 61, 64, 65, 66, 67 } },
        { "equal velocities keep the highest notes",
          { { 60, 64 }, { 61, 64 }, { 62, 64 }, { 63, 64 }, { 64, 64 }, { 65, 64 }, { 66, 64 }, { 67, 64 } },
          { 62, 63, 64, 65, 66, 67 } },
        { "a tie replaces the most recently kept note",
          { { 60, 10 }, { 62, 90 }, { 63, 40 }, { 64, 40 }, { 65, 90 }, { 66, 90 }, { 67, 90 }, { 68, 90 } },
          { 62, 64, 65, 66, 67, 68 } },
        { "127 is never replaced",
          { { 60, 126 }, { 61, 127 }, { 62, 127 }, { 63, 127 }, { 64, 127 }, { 65, 127 }, { 66, 127 } },
          { 61, 62, 63, 64, 65, 66 } },
    };
    for (const auto& c : cases)
    {
        std::uint8_t velocity[128] {};
        NoteSet starts;
        for (const auto& [note, v] : c.notes)
        {
            starts.add (note);
            velocity[note] = (std::uint8_t) v;
        }
        // Note 20 is held but not started: the limit trims only starts, and the output loses just
        // the starts it drops.
        NoteSet output = starts | setOf ({ 20 });   // a held note that did not start now
        applyVoiceLimit (output, starts, velocity);
        EXPECT_EQ (notesOf (starts), c.kept) << c.name;
        auto expectedOutput = c.kept;
        expectedOutput.insert (expectedOutput.begin(), 20);
        EXPECT_EQ (notesOf (output), expectedOutput) << c.name;
    }
}
