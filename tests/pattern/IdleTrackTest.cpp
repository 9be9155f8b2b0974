// A track with nothing to play sleeps through the ticks; when it wakes it must be
// exactly where it would have been had it run every tick.
#include "ConversionFixture.h"
#include "pattern/engine/IdleTracks.h"
#include "pattern/model/ModelFields.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
class IdleTrackTest : public ConversionFixture
{
protected:
    struct Where
    {
        int position, bar;
        std::int64_t accumulator;
        bool currentDirection;
        bool operator== (const Where& o) const
        {
            return position == o.position && bar == o.bar && accumulator == o.accumulator && currentDirection == o.currentDirection;
        }
    };

    /** Plays from the start for the given ticks with track 1 holding the pattern. */
    static Where playTrackOne (const PatternRecord& trackOnePattern, int ticks, bool& slept)
    {
        applyEngineDefaults();
        storePattern (1, 0, trackOnePattern);
        auto& state = engineState();
        setTransport (kStopped);
        state.tickCounter = state.lastTick = 0;
        resetEngine();
        advanceOneTick();
        setTransport (kPlaying);
        slept = false;
        for (int i = 0; i < ticks; ++i)
        {
            advanceOneTick();
            slept = slept || (state.sleeping & trackBit (1)) != 0;
        }
        wakeAllTracks();
        const auto& t = state.tracks[1];
        return { t.position, t.bar, t.accumulator, (state.currentDirection & trackBit (1)) != 0 };
    }
};
} // namespace

TEST_F (IdleTrackTest, SleepingTrackWakesWhereItWouldHaveBeen)
{
    auto silent = makeDefaultPattern();
    silent.length = 2;
    silent.switchBack = 1;
    silent.direction = kDirectionClockwise;
    auto audible = silent;
    addNote (audible, { 1, 15, 70 });

    for (int ticks : { 1, 124, 125, 2000, 5321, 9999 })
    {
        bool sleptSilent = false, sleptAudible = false;
        const auto expected = playTrackOne (audible, ticks, sleptAudible);
        const auto actual = playTrackOne (silent, ticks, sleptSilent);
        EXPECT_FALSE (sleptAudible) << ticks;
        EXPECT_TRUE (sleptSilent || ticks < 2) << ticks;
        EXPECT_TRUE (actual == expected) << ticks << ": position " << actual.position << " bar " << actual.bar
                                         << " acc " << actual.accumulator << " dir " << actual.currentDirection
                                         << " vs " << expected.position << " bar " << expected.bar << " acc " << expected.accumulator
                                         << " dir " << expected.currentDirection;
    }
}

TEST_F (IdleTrackTest, StoringNotesWakesTheTrackInStep)
{
    bool slept = false;
    playTrackOne (makeDefaultPattern(), 1000, slept);
    ASSERT_TRUE (slept);
    auto& state = engineState();

    // Give the sleeping track notes while it plays: it must wake on the next tick and
    // play the step it has reached (step 8 at 1000 ms is done; step 9 starts at 1125).
    for (int i = 0; i < 10; ++i)
        advanceOneTick();
    ASSERT_NE (state.sleeping & trackBit (1), 0);
    auto p = makeDefaultPattern();
    for (int pad = 0; pad < 16; ++pad)
        addNote (p, { 0, pad, 40 + pad, 0 });
    storePattern (1, 0, p);

    advanceOneTick();
    EXPECT_EQ (state.sleeping & trackBit (1), 0);
    int ticks = 0;
    while (state.tracks[1].wanted.isEmpty() && ticks++ < 200)
        advanceOneTick();
    EXPECT_TRUE (state.tracks[1].wanted.contains (49));
    EXPECT_EQ (state.master.step, 9);
}
