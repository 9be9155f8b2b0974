// The note echo through whole conversions at 120 BPM (120 file ticks per step).
#include "EffectsFixture.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class NoteEchoTest : public EffectsFixture
{
protected:
    static PatternRecord echoed (PatternRecord p, int rate, int feedback)
    {
        p.echoOn = 1;
        p.echoRate = (std::uint8_t) rate;
        p.echoFeedback = (std::uint8_t) feedback;
        return p;
    }
};
} // namespace

TEST_F (NoteEchoTest, RepeatsDecayByTheFeedbackUntilTheVelocityIsZero)
{
    struct Case
    {
        int rate, feedback;
        std::vector<int> startsInSteps;   // the original and its repeats
        std::vector<int> velocities;
    };
    const Case cases[] = {
        { 5, 50, { 0, 1, 2, 3, 4, 5, 6 }, { 100, 50, 25, 12, 6, 3, 1 } },
        { 5, 0, { 0 }, { 100 } },
        { 1, 100, { 0, 4, 8, 12 }, { 100, 100, 100, 100 } },   // every 24 clocks, kept to the bar
        { 3, 80, { 0, 2, 4, 6, 8, 10, 12, 14 }, { 100, 80, 64, 51, 40, 32, 25, 20 } },
        { 1, 250, { 0, 4, 8, 12 }, { 60, 127, 127, 127 } },   // louder repeats stop at 127
    };
    for (const auto& c : cases)
    {
        const int velocity = c.velocities.front();
        auto p = echoed (patternWith ({ { 0, 0, 60, 0, velocity } }), c.rate, c.feedback);
        ASSERT_TRUE (convert (p, 1));

        const auto notes = playedNotes();
        ASSERT_EQ (notes.size(), c.startsInSteps.size()) << "feedback " << c.feedback;
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            const int start = c.startsInSteps[i] == 0 ? 1 : c.startsInSteps[i] * 120;
            EXPECT_EQ (notes[i].start, start) << "feedback " << c.feedback << " " << notes[i];
            EXPECT_EQ (notes[i].velocity, c.velocities[i]) << "feedback " << c.feedback << " " << notes[i];
            EXPECT_EQ (notes[i].note, 60);
            // The release (after 30 ms) is repeated on the clock that follows it, counted
            // like the start: each repeat lasts one clock (20 ticks).
            EXPECT_EQ (notes[i].end - notes[i].start, i == 0 ? 29 : 20) << "feedback " << c.feedback << " " << notes[i];
        }
    }
}

TEST_F (NoteEchoTest, TailsEndAtTheBarLineAndNothingSoundsAfterTheStop)
{
    ASSERT_TRUE (convert (echoed (patternWith ({ { 0, 13, 60, 7 }, { 0, 15, 64, 7 } }), 5, 100), 1));

    // The repeats would go on into the next bar; the conversion's cut ends them there.
    const std::vector<PlayedNote> expected {
        { 1560, 1680, 60, 100 }, { 1680, 1800, 60, 100 }, { 1800, 1920, 60, 100 }, { 1800, 1920, 64, 100 },
    };
    EXPECT_EQ (playedNotes(), expected);
    for (const auto& e : recorded())
        EXPECT_TRUE (e.tick >= 1 && e.tick <= 1920) << e;
}

TEST_F (NoteEchoTest, AHeldNoteIsRestartedByItsRepeatAndEndsWhenNeitherHoldsIt)
{
    // Held for two steps, repeated after one: the repeat restarts it, the original's
    // release is repeated a step after it.
    ASSERT_TRUE (convert (echoed (patternWith ({ { 0, 0, 60, 7 } }), 5, 50), 1));
    const std::vector<PlayedNote> expected {
        { 1, 120, 60, 100 }, { 120, 240, 60, 50 }, { 240, 360, 60, 25 }, { 360, 480, 60, 12 },
        { 480, 600, 60, 6 }, { 600, 720, 60, 3 }, { 720, 840, 60, 1 },
    };
    EXPECT_EQ (playedNotes(), expected);
}

TEST_F (NoteEchoTest, OffMeansNoRepeats)
{
    auto p = echoed (patternWith ({ { 0, 0, 60, 0 } }), 5, 50);
    p.echoOn = 0;
    ASSERT_TRUE (convert (p, 1));
    EXPECT_EQ (playedNotes().size(), 1u);
}

TEST_F (NoteEchoTest, ThirtyTwoSlotsPerTrackAndTheOldestEventMakesRoom)
{
    // Driven directly: track 0 plays a pattern whose echo repeats every step at full velocity.
    storePattern (0, 0, echoed (makeDefaultPattern(), 5, 100));
    auto& state = engineState();
    state.transport = kPlaying;
    NoteEcho noteEcho;
    noteEcho.reset();
    TrackPlayState t;

    // Forty starts, one per tick between clocks, all still held (no release).
    NoteSet held;
    for (int note = 40; note < 80; ++note)
    {
        state.subStepAdvanced = 0;
        held.add (note);
        t.output = held;
        t.outputStarts.clear();
        t.outputStarts.add (note);
        t.velocity[note] = 100;
        noteEcho.echo (0, t);
    }
    EXPECT_EQ (noteEcho.slotsInUse (0), ~0u);

    // Six clocks later the 32 newest starts repeat; the eight oldest were replaced.
    NoteSet expected;
    for (int note = 48; note < 80; ++note)
        expected.add (note);
    for (int clock = 1; clock <= 6; ++clock)
    {
        state.subStepAdvanced = trackBit (0);
        t.output = held;
        t.outputStarts.clear();
        noteEcho.echo (0, t);
        EXPECT_EQ (t.outputStarts == expected, clock == 6) << "clock " << clock;
    }
    EXPECT_EQ (t.velocity[48], 100);
    state.transport = kStopped;
    state.subStepAdvanced = 0;
}
