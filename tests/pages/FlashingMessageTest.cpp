// The blinking status text.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pages/FlashingMessage.h"

using namespace quillby::test;

namespace
{
class Broadcasts : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

class FlashingMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { FlashingMessage::getInstance()->addActionListener (&broadcasts); }
    void TearDown() override { FlashingMessage::deleteInstance(); }

    FlashingMessage& flashing() { return *FlashingMessage::getInstance(); }

    // Pumps until the blink phase flips and returns how long that took.
    double waitForPhaseChange()
    {
        const bool before = flashing().isBlinkVisible();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (pumpUntil ([&] { return flashing().isBlinkVisible() != before; }));
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    Broadcasts broadcasts;
};
} // namespace

TEST_F (FlashingMessageTest, OneInstanceForTheProgram)
{
    EXPECT_EQ (FlashingMessage::getInstance(), FlashingMessage::getInstance());
    EXPECT_TRUE (flashing().getMessage().isEmpty());
    EXPECT_FALSE (flashing().isBlinkVisible());
    EXPECT_FALSE (flashing().isBlinking());
}

TEST_F (FlashingMessageTest, TextBlinksInQuarterSecondPhases)
{
    const juce::String text ("Get Project Info | Communication Error (0009)");
    flashing().setMessage (text);
    EXPECT_TRUE (flashing().isBlinking());

    // Hidden at first, then shown and hidden in turn.
    EXPECT_EQ (flashing().getVisibleText(), "");
    double sinceFirstChange = 0.0;
    for (int phase = 0; phase < 4; ++phase)
    {
        const double ms = waitForPhaseChange();
        if (phase > 0)
            sinceFirstChange += ms;
        EXPECT_EQ (flashing().getVisibleText(), flashing().isBlinkVisible() ? text : juce::String());
    }
    // A late phase makes the next one shorter, but the timer keeps its schedule, so three
    // phases cannot pass in much less than three periods. (The first phase is left out: the
    // framework may start a new timer's count a little before the timer was started.)
    EXPECT_GE (sinceFirstChange, 3 * FlashingMessage::kBlinkPeriodMs - 50.0);
    // One broadcast for setMessage and one per phase change.
    EXPECT_TRUE (pumpUntil ([&] { return broadcasts.messages.size() >= 5; }));
    for (const auto& message : broadcasts.messages)
        EXPECT_EQ (message, "FlashingMessage");
}

TEST_F (FlashingMessageTest, EmptyTextStopsBlinking)
{
    flashing().setMessage ("busy");
    waitForPhaseChange();
    ASSERT_TRUE (flashing().isBlinkVisible());

    flashing().setMessage ({});
    EXPECT_FALSE (flashing().isBlinking());
    EXPECT_EQ (flashing().getVisibleText(), "");
    // The phase keeps its last value; nothing is drawn with an empty text.
    EXPECT_TRUE (flashing().isBlinkVisible());
    EXPECT_TRUE (pumpUntil ([&] { return broadcasts.messages.size() >= 3; }));
    // Three periods without a change show that the timer is gone.
    EXPECT_FALSE (pumpUntil ([&] { return ! flashing().isBlinkVisible(); }, 3 * FlashingMessage::kBlinkPeriodMs));
    EXPECT_EQ (broadcasts.messages.size(), 3);
}

TEST_F (FlashingMessageTest, SameTextAgainKeepsBlinking)
{
    flashing().setMessage ("again");
    waitForPhaseChange();
    flashing().setMessage ("again");
    EXPECT_TRUE (flashing().isBlinking());
    waitForPhaseChange();
    EXPECT_EQ (flashing().getMessage(), "again");
}
