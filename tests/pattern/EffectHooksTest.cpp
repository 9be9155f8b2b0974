// The places where the pattern effects plug into the engine's tick.
#include <string>

#include "ConversionFixture.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/model/ModelFields.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
/** Adds a low note in the arpeggiator's place and a high one in the echo's, so the
    order of the stages around the voice mode shows in what sounds. */
class MarkingEffects : public PatternEffects
{
public:
    void resetAll() override { calls += "R"; }
    void resetTimers() override { calls += "T"; }
    void arpeggiate (int, TrackPlayState& t) override
    {
        if (! t.outputStarts.isEmpty())
        {
            t.output.add (50);
            t.outputStarts.add (50);
            t.velocity[50] = 90;
        }
    }
    void echo (int, TrackPlayState& t) override
    {
        if (! t.outputStarts.isEmpty())
        {
            t.output.add (90);
            t.outputStarts.add (90);
            t.velocity[90] = 80;
        }
    }
    void expressionEnvelope (int, TrackPlayState& t) override
    {
        if (t.outputStarts.contains (90))
            envelopeSawEcho = true;
    }

    std::string calls;
    bool envelopeSawEcho = false;
};

class EffectHooksTest : public ConversionFixture
{
protected:
    void TearDown() override { setPatternEffects (nullptr); }
    MarkingEffects effects;
};
} // namespace

TEST_F (EffectHooksTest, ArpeggiatorBeforeVoiceModeEchoAfterItEnvelopeLast)
{
    setPatternEffects (&effects);
    deviceModel().tracks[0].header.voiceMode = 0;   // mono keeps the lowest new start
    auto p = patternWith ({ { 0, 0, 60 } });
    p.arpOn = 1;
    p.echoOn = 1;
    p.envelopeOn = 1;
    ASSERT_TRUE (convert (p, 1));

    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 50, 90 }));
    EXPECT_TRUE (effects.envelopeSawEcho);
    EXPECT_EQ (effects.calls, "RT");
}

TEST_F (EffectHooksTest, EffectsThatAreOffAreNotCalled)
{
    setPatternEffects (&effects);
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 60 }));

    engineState().echoOverride = 1;   // an override is cleared when a conversion starts
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    EXPECT_EQ (noteOnNumbers(), (std::vector<int> { 60 }));
}
