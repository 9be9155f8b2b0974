#include "TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quillby::test
{
namespace
{
    /** A new folder under the temporary folder, created atomically: test binaries run side
        by side, and two of them sharing a folder would share sockets and temporary files
        and delete each other's. */
    std::string makeUniqueFolder (const char* prefix)
    {
        auto pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/" + prefix + "-XXXXXX")
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
        {
            std::perror ("mkdtemp");
            std::abort();
        }
        return pattern;
    }
} // namespace

std::string makeTemporaryHome()
{
    return makeUniqueFolder ("quillby-test-home");
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto* mm = juce::MessageManager::getInstance();
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();
        mm->runDispatchLoopUntil (5);
    }
    return true;
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

TempFolder::TempFolder() : folder (makeUniqueFolder ("quillby-test"))
{
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}
} // namespace quillby::test
