#pragma once
// What every fuzz target sets up once: debugger output and the log file kept quiet and
// out of the user's folders, and a private scratch folder. Called from the fuzzer's
// thread, which the JUCE-based targets also make their message thread.
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

#include "infra/Log.h"

/** The entry point libFuzzer calls with each input. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzzsupport
{
inline void quiet (const juce::String&) {}
inline bool notAttached() { return false; }

/** A folder of this process under the temporary folder, made on first use and removed
    when the process exits. */
inline juce::File scratchFolder (const char* fuzzerName)
{
    // Never destroyed, so that the exit handler can still use it.
    static const juce::File& folder = *[fuzzerName] {
        auto* f = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile (juce::String (fuzzerName) + "_fuzz_"
                                                     + juce::String (static_cast<int> (::getpid()))));
        f->createDirectory();
        std::atexit ([] { scratchFolder (nullptr).deleteRecursively(); });
        return f;
    }();
    return folder;
}

/** Silences debugger output and points the log file into the scratch folder. */
inline void quietLogs (const char* fuzzerName)
{
    infra::LogTestHooks::setDebugOutputSink (quiet);
    infra::LogTestHooks::setDebuggerQuery (notAttached);
    infra::LogTestHooks::setLogFile (scratchFolder (fuzzerName).getChildFile ("log.txt"));
}

/** Initialises the framework with the calling thread as the message thread, for targets
    whose code posts messages or runs timers. Never shut down: libFuzzer leaves through exit(). */
inline void initialiseMessageThread()
{
    juce::initialiseJuce_GUI();
}

/** Delivers the messages posted so far, for at most the given time. */
inline void pumpMessages (int ms = 0)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace fuzzsupport
