/*
 * Keeps debugger output lines in one process-wide list guarded by one mutex. The constructor
 * empties the list and installs the sink, the sink appends lines as they arrive, and the queries
 * read the list under the same lock. Because the list is static, two captures alive at once would
 * share lines and clear each other's.
 */
#include "DebugCapture.h"

#include "infra/Log.h"

#include <mutex>

namespace quillby::test
{
namespace
{
    std::mutex captureMutex;
    juce::StringArray captured;

    void sink (const juce::String& text)
    {
        // Report traces are dropped before taking the lock, so count and lines never include them.
        if (text.startsWith ("Write:") || text.startsWith ("Read:"))
            return;
        const std::lock_guard<std::mutex> guard (captureMutex);
        captured.add (text);
    }
} // namespace

DebugCapture::DebugCapture()
{
    {
        const std::lock_guard<std::mutex> guard (captureMutex);
        captured.clear();
    }
    infra::LogTestHooks::setDebugOutputSink (&sink);
}

DebugCapture::~DebugCapture()
{
    infra::LogTestHooks::setDebugOutputSink (nullptr);
}

bool DebugCapture::contains (const juce::String& line) const
{
    return count (line) > 0;
}

int DebugCapture::count (const juce::String& line) const
{
    const std::lock_guard<std::mutex> guard (captureMutex);
    int n = 0;
    // Only whole-line equality counts; a line that merely contains the text adds nothing.
    for (auto& l : captured)
        n += l == line ? 1 : 0;
    return n;
}

juce::StringArray DebugCapture::lines() const
{
    const std::lock_guard<std::mutex> guard (captureMutex);
    return captured;
}
} // namespace quillby::test
