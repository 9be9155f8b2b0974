// The expression envelope: its curves as numbers, and what a conversion records on
// controller 11 at 120 BPM (period index 1 = one beat = 500 ms = 480 file ticks).
#include "EffectsFixture.h"
#include "pattern/engine/effects/ExpressionCurve.h"
#include "pattern/model/ModelFields.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class ExpressionEnvelopeTest : public EffectsFixture
{
protected:
    static PatternRecord enveloped (int curve, int depth = 100, int time = 15, int period = 1)
    {
        auto p = patternWith ({ { 0, 0, 60, 63 } });
        p.envelopeOn = 1;
        p.envelopeCurve = (std::uint8_t) curve;
        p.envelopeDepth = (std::uint8_t) depth;
        p.envelopeTime = (std::uint8_t) time;
        p.envelopePeriod = (std::uint8_t) period;
        return p;
    }

    /** Curve 0, depth 100, 250 ms in one 500 ms cycle: the value at each clock (20.83
        ms apart) that differs from the one before, worked out from (x / 250)^2 x 127
        + 0.5 at the millisecond the clock is seen. */
    static std::vector<std::pair<int, int>> riseOfOneCycle (int cycleStartTick)
    {
        const std::vector<std::pair<int, int>> rise {
            { 0, 0 }, { 20, 1 }, { 40, 4 }, { 60, 8 }, { 81, 14 }, { 101, 22 }, { 120, 32 },
            { 140, 43 }, { 160, 57 }, { 180, 72 }, { 201, 89 }, { 221, 107 }, { 240, 127 },
        };
        std::vector<std::pair<int, int>> values;
        for (const auto& [tick, value] : rise)
            values.emplace_back (cycleStartTick + tick, value);
        return values;
    }
};

struct CurveCase
{
    int curve, depth;
    double time, period, x;
    int expected;
};

// One sub-step (A) at 120 BPM is 2500 / 120 = 20.8333 ms.
constexpr double kSubStepMs = 2500.0 / 120.0;

const CurveCase curveCases[] = {
    // curve 0: (1 - t) + t (x / v)^2, then 1
    { 0, 100, 250, 500, 0, 0 },
    { 0, 100, 250, 500, 125, 32 },
    { 0, 100, 250, 500, 250, 127 },
    { 0, 100, 250, 500, 499, 127 },
    { 0, 50, 250, 500, 0, 64 },
    { 0, 0, 250, 500, 0, 127 },
    { 0, 150, 250, 500, 0, 0 },          // clamped at 0
    // curve 1: 1 - t ((x - v) / v)^2, then 1
    { 1, 100, 250, 500, 0, 0 },
    { 1, 100, 250, 500, 125, 95 },
    { 1, 100, 250, 500, 250, 127 },
    { 1, 40, 250, 500, 0, 76 },
    // curve 2, w = P - v - A > 0: 1 until w, 1 - t ((x + A - (P - v)) / v)^2 to P, then 1 - t
    { 2, 100, 250, 500, 0, 126 },
    { 2, 100, 250, 500, 229, 126 },
    { 2, 100, 250, 500, 375 - kSubStepMs, 94 },
    { 2, 100, 250, 500, 500 - kSubStepMs, 0 },
    { 2, 100, 250, 500, 600, 0 },
    { 2, 50, 250, 500, 600, 63 },
    // curve 2, w <= 0: 1 - t ((x + A) / v)^2
    { 2, 100, 250, 250, 0, 125 },
    { 2, 100, 250, 250, 125 - kSubStepMs, 94 },
    // curve 3, w > 0: (1 - t) + t ((x + A - P) / v)^2, 1 - t after P - A
    { 3, 100, 250, 500, 0, 126 },
    { 3, 100, 250, 500, 500 - kSubStepMs - 250, 126 },
    { 3, 100, 250, 500, 375 - kSubStepMs, 31 },
    { 3, 100, 250, 500, 490, 0 },
    { 3, 60, 250, 500, 490, 50 },
    // curve 3, w <= 0: (1 - t) + t ((x + A - v) / v)^2
    { 3, 100, 250, 250, 0, 106 },
    { 3, 100, 250, 250, 250 - kSubStepMs, 0 },
    // any other curve
    { 4, 100, 250, 500, 0, 127 },
    { 5, 100, 250, 500, 100, 127 },
    { 255, 100, 250, 500, 100, 127 },
};
} // namespace

TEST (ExpressionCurveTest, CurvesFollowTheirFormulas)
{
    for (const auto& c : curveCases)
    {
        ExpressionCurveShape shape { c.curve, c.depth, c.time, c.period, kSubStepMs };
        EXPECT_EQ (expressionValue (shape, c.x), c.expected)
            << "curve " << c.curve << " depth " << c.depth << " period " << c.period << " x " << c.x;
    }
}

TEST_F (ExpressionEnvelopeTest, RisesFromZeroToFullInTheTimeAndRestartsEveryPeriod)
{
    ASSERT_TRUE (convert (enveloped (0), 1));

    std::vector<std::pair<int, int>> expected;
    for (int cycle = 0; cycle < 4; ++cycle)
        for (const auto& v : riseOfOneCycle (cycle * 480))
            expected.push_back (v);
    expected.front().first = 1;        // play begins in the first millisecond
    expected.emplace_back (1920, 0);   // the bar after the conversion begins a cycle too
    EXPECT_EQ (expressionValues(), expected);
}

TEST_F (ExpressionEnvelopeTest, PeriodsFollowTheClockTable)
{
    struct PeriodCase
    {
        int period;
        std::vector<int> cycleStarts;   // file ticks of the zeros
    };
    for (const auto& c : { PeriodCase { 0, { 1, 960, 1920 } }, PeriodCase { 3, { 1, 240, 480, 720, 960, 1200, 1440, 1680, 1920 } },
                           PeriodCase { 9, { 1, 480, 960, 1440, 1920 } } })
    {
        // A short time (30 ms) so that every cycle rises to full before the next begins.
        ASSERT_TRUE (convert (enveloped (0, 100, 1, c.period), 1));
        std::vector<int> zeros;
        for (const auto& [tick, value] : expressionValues())
            if (value == 0)
                zeros.push_back (tick);
        EXPECT_EQ (zeros, c.cycleStarts) << "period " << c.period;
    }
}

TEST_F (ExpressionEnvelopeTest, AValueIsSentOnlyWhenItChanges)
{
    ASSERT_TRUE (convert (enveloped (5), 1));
    // Curve 5 keeps 127; each cycle's first value is sent again.
    const std::vector<std::pair<int, int>> expected { { 1, 127 }, { 480, 127 }, { 960, 127 }, { 1440, 127 }, { 1920, 127 } };
    EXPECT_EQ (expressionValues(), expected);

    ASSERT_TRUE (convert (enveloped (0, 0), 1));
    EXPECT_EQ (expressionValues(), expected);
}

TEST_F (ExpressionEnvelopeTest, OffSendsNothingAndAResetRequestThenSendsFull)
{
    auto p = enveloped (0);
    p.envelopeOn = 0;
    ASSERT_TRUE (convert (p, 1));
    EXPECT_TRUE (expressionValues().empty());

    // A pattern commit on the device asks for a reset: with the envelope off that is
    // CC 11 = 127 once, in the track's next tick.
    auto& state = engineState();
    state.tickCounter = state.lastTick = 0;
    setTransport (kPlaying);
    advanceOneTick();
    standardPatternEffects().envelope().requestReset (0);
    for (int i = 0; i < 200; ++i)
        advanceOneTick();
    setTransport (kStopped);
    EXPECT_EQ (expressionValues(), (std::vector<std::pair<int, int>> { { 2, 127 } }));
}

TEST_F (ExpressionEnvelopeTest, AnOverrideTurnsItOnForTheTrackUntilTheNextConversion)
{
    auto p = enveloped (5);
    p.envelopeOn = 0;
    applyEngineDefaults();
    storePattern (0, 0, p);
    auto& state = engineState();
    state.tickCounter = state.lastTick = 0;
    setTransport (kStopped);
    advanceOneTick();
    state.envelopeOverride = trackBit (0);
    setTransport (kPlaying);
    for (int i = 0; i < 100; ++i)
        advanceOneTick();
    setTransport (kStopped);
    EXPECT_EQ (expressionValues(), (std::vector<std::pair<int, int>> { { 1, 127 } }));

    ASSERT_TRUE (convert (p, 1));
    EXPECT_EQ (state.envelopeOverride, 0);
    EXPECT_TRUE (expressionValues().empty());
}
