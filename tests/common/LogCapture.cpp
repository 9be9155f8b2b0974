/*
 * Sends the log file into a temporary folder and the debugger channel into a process-wide list,
 * and reports that no debugger is attached. All of these are set in the constructor and reset in
 * the destructor. Debugger queries read the list under its mutex, and log queries reread the whole
 * file.
 */
#include "LogCapture.h"

#include "infra/Log.h"

#include <mutex>

namespace quillby::test
{
namespace
{
    std::mutex debugMutex;
    juce::StringArray debugOutput;

    void captureDebug (const juce::String& text)
    {
        std::lock_guard<std::mutex> lock (debugMutex);
        debugOutput.add (text);
    }

    bool notAttached() { return false; }
} // namespace

LogCapture::LogCapture() : logFile (folder / "log.txt")
{
    {
        std::lock_guard<std::mutex> lock (debugMutex);
        debugOutput.clear();
    }
    infra::LogTestHooks::setLogFile (logFile);
    infra::LogTestHooks::setDebugOutputSink (captureDebug);
    infra::LogTestHooks::setDebuggerQuery (notAttached);
}

LogCapture::~LogCapture()
{
    infra::LogTestHooks::setLogFile ({});
    infra::LogTestHooks::setDebugOutputSink (nullptr);
    infra::LogTestHooks::setDebuggerQuery (nullptr);
}

juce::StringArray LogCapture::debugLines() const
{
    std::lock_guard<std::mutex> lock (debugMutex);
    return debugOutput;
}

bool LogCapture::debugContains (const juce::String& text) const
{
    // debugLines returns a copy, so the search runs without holding the mutex.
    for (auto& line : debugLines())
        if (line.contains (text))
            return true;
    return false;
}

bool LogCapture::logged (const juce::String& text) const
{
    juce::StringArray lines;
    // The file is reread on every call, so lines written after construction are found. Matching is
    // by line ending, e.g. "x: done" matches "done".
    lines.addLines (fileText());
    for (auto& line : lines)
        if (line.endsWith (text))
            return true;
    return false;
}
} // namespace quillby::test
