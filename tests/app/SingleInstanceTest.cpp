#include <gtest/gtest.h>

#include "TestSupport.h"

#include <juce_core/juce_core.h>

// Starting the program while it already runs opens no second window: the second
// process ends by itself and the first one keeps running.
TEST (Application, ASecondInstanceEndsAtOnce)
{
    juce::ChildProcess first;
    ASSERT_TRUE (first.start (juce::StringArray { QUILLBY_APP_PATH },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // Until the first instance holds its lock, a second one may start fully; such a try
    // is ended and made again.
    bool secondEnded = false;
    for (int attempt = 0; attempt < 20 && ! secondEnded && first.isRunning(); ++attempt)
    {
        juce::ChildProcess second;
        ASSERT_TRUE (second.start (juce::StringArray { QUILLBY_APP_PATH }, 0));
        if (second.waitForProcessToFinish (15000))
        {
            EXPECT_EQ (second.getExitCode(), 0u);
            secondEnded = first.isRunning();
        }
        else
        {
            second.kill();
        }
    }

    if (! first.isRunning())
    {
        const auto output = first.readAllProcessOutput();
        // The lock is machine-wide: a copy of the program started elsewhere (a user's, or
        // another test run's) makes this test meaningless rather than failed.
        if (output.contains ("Another instance is running"))
            GTEST_SKIP() << "another Quillby Manager runs on this machine";
        FAIL() << "the first instance ended: " << output.getLastCharacters (3000);
    }
    EXPECT_TRUE (secondEnded);
    first.kill();
}
