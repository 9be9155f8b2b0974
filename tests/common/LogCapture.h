#pragma once
// Routes the log file and the debugger channel to places a test can read, for as long
// as the object lives.
#include <juce_core/juce_core.h>

#include "TestSupport.h"

namespace quillby::test
{
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    juce::String fileText() const { return logFile.loadFileAsString(); }
    juce::StringArray debugLines() const;
    /** True when some debugger line contains the text. */
    bool debugContains (const juce::String& text) const;
    /** True when the log file holds a line ending in the text. */
    bool logged (const juce::String& text) const;
    /** True when some debugger line is exactly the text. */
    bool hasDebugLine (const juce::String& text) const { return debugLines().contains (text); }

    const juce::File& file() const { return logFile; }

private:
    TempFolder folder;
    juce::File logFile;
};
} // namespace quillby::test
