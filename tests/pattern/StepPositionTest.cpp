// The order in which a track visits its steps: running directions, reverse,
// switch-back and pattern chains.
#include "ConversionFixture.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/StepOrderTable.h"
#include "pattern/engine/TrackTiming.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class StepPositionTest : public ConversionFixture {};

/** A pattern whose every pad plays its own note: 40 + 16 x bar + pad, a quarter step long. */
PatternRecord everyPadPlays (int length)
{
    auto p = makeDefaultPattern();
    p.length = (std::uint8_t) length;
    // Each pad's note is 40 + 16 x bar + pad, so a note-on minus 40 is the absolute position
    // played; for example, bar 1 pad 3 gives 59, position 19.
    for (int bar = 0; bar < length; ++bar)
        for (int pad = 0; pad < 16; ++pad)
        {
            auto& step = p.steps[bar][pad];
            step.flags = kStepPlays | slotBit (0);
            step.slots[0] = { 0, (std::uint8_t) (40 + 16 * bar + pad), 100 };
        }
    return p;
}

// The loop pushes before it tests, so both ends are included: range (15, 0) is 15, 14, ... 0 and
// range (3, 3) is just 3.
std::vector<int> range (int from, int to)   // inclusive, either way
{
    std::vector<int> v;
    for (int i = from;; i += (to >= from ? 1 : -1))
    {
        v.push_back (i);
        if (i == to)
            break;
    }
    return v;
}

// Concatenates the parts in the order given.
std::vector<int> join (std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert (v.end(), p.begin(), p.end());
    return v;
}
} // namespace

TEST_F (StepPositionTest, RunningDirectionsPlayTheirPadOrder)
{
    // Each running direction is checked over one bar against padForPosition, the same table the
    // engine uses to map a position to a pad.
    for (std::uint32_t direction : { 0u, 1u, 2u, 3u })
    {
        auto p = everyPadPlays (1);
        p.direction = direction;
        ASSERT_TRUE (convert (p, 1));
        std::vector<int> expected;
        for (int position = 0; position < 16; ++position)
            expected.push_back (40 + padForPosition (direction, position));
        EXPECT_EQ (noteOnNumbers(), expected) << "direction " << direction;
    }
}

TEST_F (StepPositionTest, ReverseAndSwitchBackVisitTheirPositions)
{
    // length is the pattern's bars, bars the bars rendered; a pass covers length x 16 positions,
    // so "switch-back, two bars" renders 6 bars as forward 0..31, back 31..0, forward again, while
    // "reverse, two bars" renders only one backward pass.
    const struct { const char* name; int length, bars, reverse, switchBack; std::vector<int> positions; } cases[] = {
        { "forward, two bars", 2, 4, 0, 0, join ({ range (0, 31), range (0, 31) }) },
        { "reverse", 1, 2, 1, 0, join ({ range (15, 0), range (15, 0) }) },
        { "reverse, two bars", 2, 2, 1, 0, range (31, 0) },
        { "switch-back, two bars", 2, 6, 0, 1, join ({ range (0, 31), range (31, 0), range (0, 31) }) },
        { "reverse with switch-back", 1, 3, 1, 1, join ({ range (15, 0), range (0, 15), range (15, 0) }) },
    };
    for (const auto& c : cases)
    {
        auto p = everyPadPlays (c.length);
        p.reverse = (std::uint8_t) c.reverse;
        p.switchBack = (std::uint8_t) c.switchBack;
        ASSERT_TRUE (convert (p, c.bars)) << c.name;

        std::vector<int> expected;
        for (int n : c.positions)
            expected.push_back (40 + n);
        EXPECT_EQ (noteOnNumbers(), expected) << c.name;
    }
}

// Chain entries: pattern 1, an empty entry, pattern 0, length 3; over 5 bars pattern 1 plays (62),
// the empty entry keeps it (62), entry 2 gives the converted pattern's 60, then the chain wraps to
// 62, 62.
TEST_F (StepPositionTest, ChainPlaysItsPatternsInTurn)
{
    storePattern (0, 1, patternWith ({ { 0, 0, 62 } }));
    writeChainEntry (0, 0, 1);
    writeChainEntry (0, 1, kEmptyChainEntry);   // passed over without a switch
    writeChainEntry (0, 2, 0);
    writeTrackField (0, TrackField::chainLength, 3);
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 5));
    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 62, 62, 60, 62, 62 }));
}

TEST_F (StepPositionTest, OutOfRangeIndicesFallBackInsideTheModel)
{
    // Bytes as a device might send them: a current pattern and chain entries out of
    // range, notes above 127. Nothing may be read outside the model (the sanitizer
    // build checks every access) and the valid notes still play.
    auto p = patternWith ({ { 0, 0, 60 }, { 0, 1, 200 } });
    p.length = 0;
    writeChainEntry (0, 0, 0x9F);
    writeTrackField (0, TrackField::chainLength, 31);
    deviceModel().tracks[0].header.currentPattern = 0xC8;
    ASSERT_TRUE (convert (p, 2));
    // Two bars give note 60 once each; the step holding 200 produces no note-on.
    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 60, 60 }));
}

TEST_F (StepPositionTest, ChangedReverseFieldMirrorsTheRunningPosition)
{
    // With a 2-bar pattern a mirror takes position p in bar b to 15 - p in bar 1 - b: 3/0 becomes
    // 12/1 and 5/1 becomes 10/0; in the last row both mirrors apply, so the position is restored
    // while the base direction still turns back.
    const struct { const char* name; int reverse, switchBack; bool runningWithBase; int position, bar; int wantPosition, wantBar; bool wantForwardBase; } cases[] = {
        { "reverse turned on", 1, 0, true, 3, 0, 12, 1, false },
        { "unchanged field keeps the position", 0, 0, true, 3, 0, 3, 0, true },
        { "switch-back off restores the direction", 0, 0, false, 5, 1, 10, 0, true },
        { "switch-back on keeps running against the base", 0, 1, false, 5, 1, 5, 1, true },
        { "both rules together cancel out", 1, 0, false, 6, 1, 6, 1, false },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }, 2), 1));
        auto& state = engineState();
        auto& t = state.tracks[0];
        t.position = c.position;
        t.bar = c.bar;
        // Bit 0 of forward is the base direction and bit 0 of currentDirection says whether the
        // track runs with it; each case sets both before the fields change.
        state.forward |= 1;
        state.currentDirection = (std::uint8_t) (c.runningWithBase ? (state.currentDirection | 1) : (state.currentDirection & ~1));

        writePatternField (0, 0, PatternField::reverse, c.reverse);
        writePatternField (0, 0, PatternField::switchBack, c.switchBack);
        // Compares the newly written reverse and switch-back fields with the running state and
        // adjusts position, bar and base direction.
        handleTrackPatternChanges (0);

        EXPECT_EQ (t.position, c.wantPosition) << c.name;
        EXPECT_EQ (t.bar, c.wantBar) << c.name;
        EXPECT_EQ ((state.forward & 1) != 0, c.wantForwardBase) << c.name;
    }
}
