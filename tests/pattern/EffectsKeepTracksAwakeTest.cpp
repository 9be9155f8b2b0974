// A track whose pattern plays nothing sleeps through the ticks, unless one of its
// effects is on: the envelope draws on every clock and echo tails outlive the notes.
#include "EffectsFixture.h"
#include "pattern/engine/IdleTracks.h"
#include "pattern/model/ModelFields.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class EffectsKeepTracksAwakeTest : public EffectsFixture
{
protected:
    /** Plays with track 1 holding the pattern; true when track 1 slept in any tick. */
    static bool trackOneSleeps (const PatternRecord& trackOnePattern, int ticks = 3000)
    {
        applyEngineDefaults();
        storePattern (1, 0, trackOnePattern);
        auto& state = engineState();
        state.tickCounter = state.lastTick = 0;
        setTransport (kStopped);
        advanceOneTick();
        setTransport (kPlaying);
        bool slept = false;
        for (int i = 0; i < ticks; ++i)
        {
            advanceOneTick();
            slept = slept || (state.sleeping & trackBit (1)) != 0;
        }
        setTransport (kStopped);
        return slept;
    }
};
} // namespace

TEST_F (EffectsKeepTracksAwakeTest, ATrackWithAnEffectOnNeverSleeps)
{
    struct Case
    {
        const char* name;
        std::uint8_t PatternRecord::*field;
    };
    for (const auto& c : { Case { "arpeggiator", &PatternRecord::arpOn }, Case { "echo", &PatternRecord::echoOn },
                           Case { "envelope", &PatternRecord::envelopeOn } })
    {
        auto p = makeDefaultPattern();
        EXPECT_TRUE (trackOneSleeps (p)) << c.name;
        p.*c.field = 1;
        EXPECT_FALSE (trackOneSleeps (p)) << c.name;
    }
}

TEST_F (EffectsKeepTracksAwakeTest, AnOverrideWakesASleepingTrack)
{
    ASSERT_TRUE (trackOneSleeps (makeDefaultPattern(), 1000));
    auto& state = engineState();
    setTransport (kPlaying);
    for (int i = 0; i < 1000; ++i)
        advanceOneTick();
    ASSERT_NE (state.sleeping & trackBit (1), 0);

    state.echoOverride = trackBit (1);
    advanceOneTick();
    EXPECT_EQ (state.sleeping & trackBit (1), 0);
    for (int i = 0; i < 1000; ++i)
        advanceOneTick();
    EXPECT_EQ (state.sleeping & trackBit (1), 0);
    state.echoOverride = 0;
    setTransport (kStopped);
}
