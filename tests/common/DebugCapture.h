#pragma once
// Collects the debugger output lines (report traces excluded) while it exists.
#include <juce_core/juce_core.h>

namespace quillby::test
{
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();

    bool contains (const juce::String& line) const;
    int count (const juce::String& line) const;
    juce::StringArray lines() const;
};
} // namespace quillby::test
