#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "infra/Environment.h"
#include "infra/Log.h"
#include "infra/ThreadChecks.h"

#include <cstdlib>
#include <optional>
#include <thread>

namespace
{
void messageThreadOnly()
{
    QVT_ASSERT_MESSAGE_THREAD
}

void callFromAnotherThread()
{
    std::thread other (messageThreadOnly);
    other.join();
}

/** QUILLBY_DEBUG set to a value, or unset, while it lives: the death tests' child processes
    start with it, and read it at their first debug line. */
class ScopedDebugVariable
{
public:
    explicit ScopedDebugVariable (std::optional<std::string> value)
    {
        if (value)
            infra::setEnvironmentVariable (infra::kDebugVariable, *value);
        else
            infra::unsetEnvironmentVariable (infra::kDebugVariable);
    }

    ~ScopedDebugVariable()
    {
        if (before)
            infra::setEnvironmentVariable (infra::kDebugVariable, *before);
        else
            infra::unsetEnvironmentVariable (infra::kDebugVariable);
    }

private:
    const std::optional<std::string> before = [] () -> std::optional<std::string> {
        if (const auto* value = std::getenv (infra::kDebugVariable))
            return std::string (value);
        return std::nullopt;
    }();
};
} // namespace

// On the message thread (the test thread) the check passes without a word.
TEST (ThreadChecks, OnTheMessageThreadThereIsNothingToSay)
{
    quillby::test::LogCapture log;
    messageThreadOnly();
    EXPECT_EQ (log.fileText(), juce::String());
}

// From another thread it names the function in the log and stops the test build, so a
// call from the wrong thread cannot pass unseen. The line reaches standard error as a
// debug line, which QUILLBY_DEBUG=1 lets out without a debugger; without it, standard error
// stays quiet and only the log file has the line.
TEST (ThreadChecksDeathTest, FromAnotherThreadItNamesTheFunctionAndStops)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const ScopedDebugVariable debugLines ("1");
    EXPECT_DEATH (callFromAnotherThread(), "messageThreadOnly - called off the message thread");
}

TEST (ThreadChecksDeathTest, WithoutQuillbyDebugItStopsWithoutADebugLine)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const ScopedDebugVariable noDebugLines (std::nullopt);
    EXPECT_DEATH (callFromAnotherThread(), ::testing::Not (::testing::HasSubstr ("called off the message thread")));
}
