// The arpeggiator through whole conversions at 120 BPM (125 ms = 120 file ticks per
// step, one millisecond = 0.96 ticks): the order of its types, the sub-steps of its
// rates and the length of its gate.
#include <set>

#include "EffectsFixture.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class ArpeggiatorTest : public EffectsFixture
{
protected:
    // Returns a copy of the pattern with the arpeggiator switched on, so the caller's pattern
    // stays as it was. The defaults (rate 5, gate 100) give one note per step that lasts the whole
    // 120-tick step.
    static PatternRecord arpeggio (PatternRecord p, int type, int octaves, int rate = 5, int gate = 100)
    {
        p.arpOn = 1;
        p.arpType = (std::uint32_t) type;
        p.arpOctaves = (std::uint8_t) octaves;
        p.arpRate = (std::uint32_t) rate;
        p.arpGate = (std::uint8_t) gate;
        return p;
    }

    // Keeps only the note-on events from recordedNotes(), in the order they were recorded, and
    // drops everything else.
    static std::vector<int> noteOnTicks()
    {
        std::vector<int> ticks;
        for (const auto& e : recordedNotes())
            if (e.kind == RecordedEvent::noteOn)
                ticks.push_back (e.tick);
        return ticks;
    }
};

// One row of the parameterised type test. The name becomes the test's suffix, so it must be unique
// and usable as an identifier.
struct TypeCase
{
    const char* name;
    int type, octaves;
    std::vector<int> held;
    std::vector<int> expected;   // the sixteen notes of the bar, one per step
};

// In OctavesAbove127AreLowered, 120 one octave up would be 132, which is above 127, so the case
// expects 120 again. An unknown type (9) is expected to play like kUp.
const TypeCase typeCases[] = {
    { "UpTwoOctaves", Arpeggiator::kUp, 2, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79, 60, 64, 67, 72 } },
    { "UpOctaveZeroCountsAsOne", Arpeggiator::kUp, 0, { 60, 64, 67 }, { 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60 } },
    { "DownTwoOctaves", Arpeggiator::kDown, 2, { 60, 64, 67 }, { 67, 64, 60, 79, 76, 72, 67, 64, 60, 79, 76, 72, 67, 64, 60, 79 } },
    { "UpDownOneOctave", Arpeggiator::kUpDown, 1, { 60, 64, 67 }, { 60, 64, 67, 64, 60, 64, 67, 64, 60, 64, 67, 64, 60, 64, 67, 64 } },
    // The octave moves on with the lowest note on the way down.
    { "UpDownTwoOctaves", Arpeggiator::kUpDown, 2, { 60, 64, 67 }, { 60, 64, 67, 64, 72, 76, 79, 76, 60, 64, 67, 64, 72, 76, 79, 76 } },
    { "UpDownFourNotes", Arpeggiator::kUpDown, 1, { 60, 62, 64, 67 }, { 60, 62, 64, 67, 64, 62, 60, 62, 64, 67, 64, 62, 60, 62, 64, 67 } },
    { "UpDownWithTwoNotesIsUp", Arpeggiator::kUpDown, 1, { 60, 67 }, { 60, 67, 60, 67, 60, 67, 60, 67, 60, 67, 60, 67, 60, 67, 60, 67 } },
    { "OctavesAbove127AreLowered", Arpeggiator::kUp, 2, { 100, 120 }, { 100, 120, 112, 120, 100, 120, 112, 120, 100, 120, 112, 120, 100, 120, 112, 120 } },
    { "UnknownTypeIsUp", 9, 1, { 60, 64 }, { 60, 64, 60, 64, 60, 64, 60, 64, 60, 64, 60, 64, 60, 64, 60, 64 } },
};

// Combines the arpeggiator fixture with gtest's parameter interface, so each TypeCase runs as its
// own test.
class ArpeggiatorTypeTest : public ArpeggiatorTest, public ::testing::WithParamInterface<TypeCase> {};
} // namespace

TEST_P (ArpeggiatorTypeTest, PlaysTheHeldNotesInOrderOneNotePerStep)
{
    const auto& c = GetParam();
    auto chord = makeDefaultPattern();
    for (int note : c.held)
        addNote (chord, { 0, 0, note, 63, 90 });
    // Holds the chord for one bar, so sixteen steps at the default rate give sixteen notes.
    ASSERT_TRUE (convert (arpeggio (chord, c.type, c.octaves), 1));

    EXPECT_EQ (noteOnNumbers(), c.expected);
    // The first note lands on tick 1 instead of 0. Every later note lands exactly on its step, at
    // step × 120 ticks.
    std::vector<int> everyStep { 1 };
    for (int step = 1; step < 16; ++step)
        everyStep.push_back (step * 120);
    EXPECT_EQ (noteOnTicks(), everyStep);
    for (const auto& n : playedNotes())
        EXPECT_EQ (n.velocity, 90) << n;   // the held note's velocity
}

INSTANTIATE_TEST_SUITE_P (Types, ArpeggiatorTypeTest, ::testing::ValuesIn (typeCases),
                          [] (const ::testing::TestParamInfo<TypeCase>& param) { return std::string (param.param.name); });

TEST_F (ArpeggiatorTest, RandomStaysWithinTheHeldNotesAndOctavesAndRepeatsPerConversion)
{
    const auto p = arpeggio (heldChord ({ 60, 64, 67 }), Arpeggiator::kRandom, 2, 7);
    // Rate 7 gives a note every 3 MIDI clocks, so one bar of 96 clocks holds 32 notes and two bars
    // hold 64.
    ASSERT_TRUE (convert (p, 2));
    const auto first = noteOnNumbers();
    ASSERT_EQ (first.size(), 64u);   // every half step of two bars

    const std::set<int> allowed { 60, 64, 67, 72, 76, 79 };
    std::set<int> seen;
    for (int note : first)
    {
        EXPECT_TRUE (allowed.count (note) == 1) << note;
        seen.insert (note);
    }
    // A loose check that the random order really varies: at least five of the six allowed notes
    // must turn up.
    EXPECT_GE (seen.size(), 5u);

    // Converting the same pattern a second time must give the identical sequence, so the random
    // order starts over with each conversion.
    ASSERT_TRUE (convert (p, 2));
    EXPECT_EQ (noteOnNumbers(), first);
}

TEST_F (ArpeggiatorTest, RatesPlaceNotesOnTheirSubSteps)
{
    struct RateCase
    {
        int rate;
        int everySubSteps;   // the interval in MIDI clocks (6 per step)
    };
    // One bar is 16 steps × 6 clocks = 96 clocks. Rate 12 is expected to behave like rate 5, a
    // note every step.
    for (const auto& c : { RateCase { 0, 48 }, RateCase { 1, 24 }, RateCase { 2, 18 }, RateCase { 3, 12 },
                           RateCase { 4, 8 }, RateCase { 5, 6 }, RateCase { 6, 4 }, RateCase { 7, 3 },
                           RateCase { 12, 6 } })
    {
        ASSERT_TRUE (convert (arpeggio (heldChord ({ 60 }), Arpeggiator::kUp, 1, c.rate), 1));
        std::vector<int> expected;
        for (int subStep = 0; subStep < 96; subStep += c.everySubSteps)
            expected.push_back (subStep);

        // A note sounds in the millisecond its sub-step begins (20 file ticks per sub-step).
        std::vector<int> actual;
        // 120 ticks per step ÷ 6 clocks = 20 ticks per clock. The first note's tick 1 still
        // divides down to clock 0.
        for (int tick : noteOnTicks())
            actual.push_back (tick / 20);
        EXPECT_EQ (actual, expected) << "rate " << c.rate;
    }
}

TEST_F (ArpeggiatorTest, EighthTripletsFallOnSubStepsZeroTwoAndFour)
{
    // Rate 4 places a note every 8 clocks. Clock 8 is step 1, sub-step 2; clock 16 is step 2,
    // sub-step 4; clock 24 is step 4, sub-step 0. The pattern then repeats every four steps.
    ASSERT_TRUE (convert (arpeggio (heldChord ({ 60 }), Arpeggiator::kUp, 1, 4), 1));
    std::vector<std::pair<int, int>> stepAndSubStep;
    for (int tick : noteOnTicks())
        stepAndSubStep.emplace_back (tick / 120, tick % 120 / 20);
    const std::vector<std::pair<int, int>> expected {
        { 0, 0 }, { 1, 2 }, { 2, 4 }, { 4, 0 }, { 5, 2 }, { 6, 4 }, { 8, 0 }, { 9, 2 }, { 10, 4 }, { 12, 0 }, { 13, 2 }, { 14, 4 },
    };
    EXPECT_EQ (stepAndSubStep, expected);
}

TEST_F (ArpeggiatorTest, GateHoldsEachNoteForItsShareOfTheInterval)
{
    struct GateCase
    {
        int gate;
        int length;   // file ticks; a note ends in the first millisecond its gate has run out
    };
    for (const auto& c : { GateCase { 25, 31 }, GateCase { 50, 60 }, GateCase { 100, 120 } })
    {
        ASSERT_TRUE (convert (arpeggio (heldChord ({ 60, 64, 67 }), Arpeggiator::kUp, 1, 5, c.gate), 1));
        const auto notes = playedNotes();
        ASSERT_EQ (notes.size(), 16u) << "gate " << c.gate;
        // Only the inner fourteen notes are checked. The first note starts at tick 1 and the last
        // note is also left out.
        for (std::size_t i = 1; i + 1 < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].start, (int) i * 120) << "gate " << c.gate;
            EXPECT_EQ (notes[i].end - notes[i].start, c.length) << "gate " << c.gate << " " << notes[i];
        }
    }
}

TEST_F (ArpeggiatorTest, StartsAgainFromTheLowestNoteAfterNothingWasHeld)
{
    auto p = makeDefaultPattern();
    for (int note : { 60, 64, 67 })
    {
        addNote (p, { 0, 0, note, 7 });   // two steps
        addNote (p, { 0, 8, note, 7 });
    }
    // Each hold lasts two steps, so two octaves of Up only reach 60 and 64. At step 8 (tick 960)
    // the arpeggio starts again from 60 instead of going on to 67.
    ASSERT_TRUE (convert (arpeggio (p, Arpeggiator::kUp, 2), 1));
    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 60, 64, 60, 64 }));
    EXPECT_EQ (noteOnTicks(), (std::vector<int> { 1, 120, 960, 1080 }));
}

TEST_F (ArpeggiatorTest, NothingHeldPlaysNothing)
{
    // Even with three octaves and two bars, an empty pattern must record no events at all.
    auto p = arpeggio (makeDefaultPattern(), Arpeggiator::kUp, 3);
    ASSERT_TRUE (convert (p, 2));
    EXPECT_TRUE (recordedNotes().empty());
}

TEST_F (ArpeggiatorTest, FollowsTheTracksSwungSteps)
{
    // With one note on each of the 16 pads, this pattern yields the swung tick of every step,
    // which the arpeggio is then compared against.
    auto everyStep = makeDefaultPattern();
    for (int pad = 0; pad < 16; ++pad)
        addNote (everyStep, { 0, pad, 60, 0 });
    everyStep.swing = 50;
    ASSERT_TRUE (convert (everyStep, 1));
    const auto stepTicks = noteOnTicks();
    ASSERT_EQ (stepTicks.size(), 16u);
    // Makes sure the swing really moved a step, so the comparison below cannot pass trivially.
    ASSERT_NE (stepTicks[1], 120);   // the odd steps are late

    auto arp = arpeggio (heldChord ({ 60 }), Arpeggiator::kUp, 1, 5, 25);
    arp.swing = 50;
    ASSERT_TRUE (convert (arp, 1));
    EXPECT_EQ (noteOnTicks(), stepTicks);
}
