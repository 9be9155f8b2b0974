#pragma once
// The filter of a computer-side list: file and folder wildcard patterns, matched without
// regard to case (the framework's wildcard filter). Any thread (the listing calls it on
// its scan thread).
#include <juce_gui_basics/juce_gui_basics.h>

class AppFileFilter : public juce::WildcardFileFilter
{
public:
    AppFileFilter (const juce::String& filePatterns, const juce::String& directoryPatterns, const juce::String& filterDescription);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppFileFilter)
};
