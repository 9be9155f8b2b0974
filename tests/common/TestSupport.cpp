#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
        // create_directory is false for a folder that already exists, so a name another
        // binary took first is never shared: the next random name is tried instead.
        const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString();
        juce::Random random;
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            const auto folder = parent + "/" + prefix + "-" + juce::String::toHexString (random.nextInt64()).toStdString();
            std::error_code error;
            if (std::filesystem::create_directories (parent, error), std::filesystem::create_directory (folder, error))
                return folder;
        }
        std::fprintf (stderr, "cannot create a folder under %s\n", parent.c_str());
        std::abort();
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

bool pumpPostedMessages (int timeoutMs)
{
    // Messages are delivered in the order they were posted: once this one has arrived,
    // every one posted before it has.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([delivered] { return delivered->load(); }, timeoutMs);
}

void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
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
