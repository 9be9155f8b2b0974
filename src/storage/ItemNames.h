#pragma once
// Names of projects and chord sets on the computer: the safe file-name form of a name
// that came from the device (the rules themselves are protocol/ItemNameRules.h) and the
// time stamps of files. Pure functions; any thread.
#include <juce_core/juce_core.h>

struct ItemNames
{
    /** The name as it may appear in a file name: every character the name rules forbid, and
        every control character, becomes "_"; the result is cut to kMaxStemLength characters,
        and an empty result becomes kFallbackName. The result never leaves its folder. */
    static juce::String safeFileStem (const juce::String& name);

    /** A name that came from the device or a file, fit to be shown: every character
        outside printable ASCII (control bytes, bytes above 126) becomes "?", so that no
        name can break a line or a layout. */
    static juce::String displayText (const juce::String& name);

    /** Local time as "%Y%m%d_%H%M%S", the stamp in the names of created files. */
    static juce::String fileTimeStamp (juce::Time time);

    /** Local time as "%Y/%m/%d %H:%M:%S", the creation time shown in the lists. */
    static juce::String listTimeText (juce::Time time);

    /** The name field holds at most 32 text bytes. */
    static constexpr int kMaxStemLength = 32;
    static constexpr const char* kFallbackName = "Unnamed";
};
