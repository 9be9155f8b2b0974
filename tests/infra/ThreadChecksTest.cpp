#include <gtest/gtest.h>

#include "LogCapture.h"
#include "infra/ThreadChecks.h"

#include <thread>

namespace
{
void messageThreadOnly()
{
    QVT_ASSERT_MESSAGE_THREAD
}
} // namespace

// On the message thread (the test thread) the check passes without a word.
TEST (ThreadChecks, OnTheMessageThreadThereIsNothingToSay)
{
    quillby::test::LogCapture log;
    messageThreadOnly();
    EXPECT_EQ (log.fileText(), juce::String());
}

// From another thread it names the function in the log and stops the test build, so a
// call from the wrong thread cannot pass unseen.
TEST (ThreadChecksDeathTest, FromAnotherThreadItNamesTheFunctionAndStops)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            std::thread other (messageThreadOnly);
            other.join();
        },
        "messageThreadOnly - called off the message thread");
}
