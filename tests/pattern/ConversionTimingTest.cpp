// What a conversion records, to the tick: note times, bar cuts, swing, tempo range.
#include <cmath>

#include "ConversionFixture.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/PatternTransferBlock.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
using E = RecordedEvent;

class ConversionTimingTest : public ConversionFixture {};

/** The tick at which an event due at `steps` lands at 120 BPM: the first millisecond
    at or after it (the transport's first millisecond is 0.008 steps in). */
int tickAt120 (double steps)
{
    const double ms = std::ceil (steps / 0.008 - 1e-9);
    return (int) std::lround (ms * 0.008 * 120.0);
}
} // namespace

TEST_F (ConversionTimingTest, OneNotePerBarLandsOnTheExpectedTicks)
{
    const struct { int bars; std::vector<E> expected; } cases[] = {
        { 1, { { 1, E::noteOn, 60, 100 }, { 120, E::noteOff, 60, 0 } } },
        { 4, { { 1, E::noteOn, 60, 100 }, { 120, E::noteOff, 60, 0 },
               { 1920, E::noteOn, 60, 100 }, { 2040, E::noteOff, 60, 0 },
               { 3840, E::noteOn, 60, 100 }, { 3960, E::noteOff, 60, 0 },
               { 5760, E::noteOn, 60, 100 }, { 5880, E::noteOff, 60, 0 } } },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), c.bars));
        EXPECT_EQ (recorded(), c.expected) << c.bars << " bars";
    }
}

TEST_F (ConversionTimingTest, ResultDoesNotDependOnWhatTheEngineDidBefore)
{
    // A conversion may start while the engine is still playing from earlier use.
    setTransport (kPlaying);
    for (int i = 0; i < 50; ++i)
        advanceOneTick();
    resetEngine();
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 }, { 0, 5, 62 } }), 1));
    const std::vector<E> expected { { 1, E::noteOn, 60, 100 }, { 120, E::noteOff, 60, 0 },
                                    { 600, E::noteOn, 62, 100 }, { 720, E::noteOff, 62, 0 } };
    EXPECT_EQ (recorded(), expected);
}

TEST_F (ConversionTimingTest, GateSetsTheLength)
{
    const struct { int gate; int offTick; } cases[] = { { 0, 30 }, { 1, 60 }, { 7, 240 }, { 15, 480 } };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (convert (patternWith ({ { 0, 4, 64, c.gate, 90 } }), 1));
        const std::vector<E> expected { { 480, E::noteOn, 64, 90 }, { 480 + c.offTick, E::noteOff, 64, 0 } };
        EXPECT_EQ (recorded(), expected) << "gate " << c.gate;
    }
}

TEST_F (ConversionTimingTest, TheRequestedBarsEndOnTheBarLine)
{
    // A long note on the last step still sounds at the end, and the next bar's
    // first step must not play.
    const auto p = patternWith ({ { 0, 15, 50, 15 }, { 1, 0, 72 } }, 2);
    ASSERT_TRUE (convert (p, 1));
    const std::vector<E> expected { { 1800, E::noteOn, 50, 100 }, { 1920, E::noteOff, 50, 0 } };
    EXPECT_EQ (recorded(), expected);
}

TEST_F (ConversionTimingTest, SwingDelaysOnlyTheOddSteps)
{
    const struct { int swing; double oddStepStart; } cases[] = {
        { 0, 1.0 },
        { 50, std::sqrt (5.0) - 1.0 },
        { 100, std::sqrt (2.0) },
    };
    for (const auto& c : cases)
    {
        auto p = patternWith ({ { 0, 0, 60, 0 }, { 0, 1, 61, 0 }, { 0, 2, 62, 0 }, { 0, 3, 63, 0 } });
        p.swing = (std::uint8_t) c.swing;
        ASSERT_TRUE (convert (p, 1));

        std::vector<int> onTicks;
        for (const auto& e : recorded())
            if (e.kind == E::noteOn)
                onTicks.push_back (e.tick);
        ASSERT_EQ (onTicks.size(), 4u) << c.swing;
        EXPECT_EQ (onTicks[0], 1) << c.swing;
        EXPECT_EQ (onTicks[1], tickAt120 (c.oddStepStart)) << c.swing;
        EXPECT_EQ (onTicks[2], 240) << c.swing;
        EXPECT_EQ (onTicks[3], tickAt120 (2.0 + c.oddStepStart)) << c.swing;
    }
}

TEST_F (ConversionTimingTest, SlowestAndFastestTempoFinishThirtyTwoBars)
{
    for (int tempo : { 300, 3000 })
    {
        ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 32, tempo)) << tempo;
        const auto notes = recordedNotes();
        ASSERT_EQ (notes.size(), 64u) << tempo;
        EXPECT_EQ (notes[62].tick, 31 * 1920) << tempo;
        EXPECT_EQ (notes[63].tick, 31 * 1920 + 120) << tempo;
        EXPECT_EQ (engineState().transport, kStopped);
    }
}

TEST_F (ConversionTimingTest, RunsThatCannotFinishReportFailure)
{
    EXPECT_FALSE (convert (patternWith ({ { 0, 0, 60 } }), 0));
    EXPECT_FALSE (convert (patternWith ({ { 0, 0, 60 } }), 60, 300));   // 480,000 ticks needed
    EXPECT_EQ (engineState().transport, kStopped);
}

TEST_F (ConversionTimingTest, ParameterLocksGoOutAheadOfTheirNotes)
{
    auto p = patternWith ({ { 0, 0, 60 }, { 0, 4, 62 } });
    p.steps[0][0].cutoffLock = 20;
    p.steps[0][4].releaseLock = 99;
    p.steps[0][4].resonanceLock = 5;
    p.steps[0][8].attackLock = 7;   // a step that does not play keeps its locks to itself
    ASSERT_TRUE (convert (p, 1));
    const std::vector<E> expected {
        { 1, E::controller, 74, 20 }, { 1, E::noteOn, 60, 100 }, { 120, E::noteOff, 60, 0 },
        { 480, E::controller, 71, 5 }, { 480, E::controller, 72, 99 }, { 480, E::noteOn, 62, 100 },
        { 600, E::noteOff, 62, 0 },
        // The bar after the requested one is reached, so its first step's lock still
        // goes out on the bar line, though its notes are cut.
        { 1920, E::controller, 74, 20 },
    };
    EXPECT_EQ (recorded(), expected);
}

TEST_F (ConversionTimingTest, NothingPlayedMeansNothingRecorded)
{
    ASSERT_TRUE (convert (makeDefaultPattern(), 2));
    EXPECT_TRUE (recorded().empty());
}

TEST_F (ConversionTimingTest, MutedTrackPlaysNothingAndDrumPadsScaleVelocity)
{
    writeTrackField (0, TrackField::mute, 1);
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    EXPECT_TRUE (recordedNotes().empty());

    applyEngineDefaults();
    writeTrackField (0, TrackField::soundCategory, kDrumKitCategory);
    writePadLevel (0, 2, 50);
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 62, 3, 100 }, { 0, 0, 80, 3, 100 } }), 1));
    const std::vector<E> expected { { 1, E::noteOn, 62, 50 }, { 1, E::noteOn, 80, 100 },
                                    { 120, E::noteOff, 62, 0 }, { 120, E::noteOff, 80, 0 } };
    EXPECT_EQ (recordedNotes(), expected);
}

TEST_F (ConversionTimingTest, DecodedDeviceBlockPlaysAtItsTempoAndVoiceMode)
{
    // A block as the device sends it: 60.0 BPM, track 0 mono, a chord on step 0.
    std::vector<std::uint8_t> block (kReceivedPatternBlockSize, 0);
    block[1] = 0xA0;
    for (int k = 0; k < 128; ++k)
    {
        auto* step = block.data() + 4 + 24 * k;
        std::fill (step, step + 4, kNoLock);
        step[22] = 0x02;
    }
    const std::uint8_t chord[] = { 3, 64, 100, 3, 60, 100, 3, 67, 100 };
    std::copy (std::begin (chord), std::end (chord), block.data() + 4 + 4);
    block[4 + 22] = 0x0F;   // plays, slots 0..2
    block[3076] = 1;
    block[3077] = 0;        // mono
    block[3078] = 0x02;     // 600 tenths
    block[3079] = 0x58;

    auto p = makeDefaultPattern();
    ASSERT_EQ (decodePatternTransferBlock (block.data(), block.size(), p), kDecodeOk);
    ASSERT_TRUE (runConversion (p, 1));
    // At 60 BPM the first millisecond is 0.48 ticks in.
    const std::vector<E> expected { { 0, E::noteOn, 60, 100 }, { 120, E::noteOff, 60, 0 } };
    EXPECT_EQ (recorded(), expected);
}
