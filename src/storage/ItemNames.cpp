/*
 * Turns item names into file-name stems or display text, one character at a time, and formats
 * times for file names and lists.
 */
#include "ItemNames.h"

#include "protocol/ItemNameRules.h"

juce::String ItemNames::safeFileStem (const juce::String& name)
{
    juce::String stem;
    int length = 0;
    // The length counts characters, not bytes. A 40-character name keeps its first 32 characters,
    // each one replaced where needed.
    for (auto p = name.getCharPointer(); ! p.isEmpty() && length < kMaxStemLength; ++length)
    {
        const auto c = p.getAndAdvance();
        stem << juce::String::charToString (itemname::isForbiddenCharacter (c) || itemname::isControlCharacter (c) ? '_' : c);
    }
    // Forbidden characters become "_" rather than being dropped, so only an empty name reaches the
    // fallback.
    return stem.isEmpty() ? juce::String (kFallbackName) : stem;
}

juce::String ItemNames::displayText (const juce::String& name)
{
    juce::String shown;
    shown.preallocateBytes (static_cast<size_t> (name.length()));
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // For example, a tab becomes "?".
        shown << juce::String::charToString (c >= 32 && c < 127 ? c : '?');
    }
    return shown;
}

juce::String ItemNames::fileTimeStamp (juce::Time time)
{
    return time.formatted ("%Y%m%d_%H%M%S");
}

juce::String ItemNames::listTimeText (juce::Time time)
{
    return time.formatted ("%Y/%m/%d %H:%M:%S");
}
