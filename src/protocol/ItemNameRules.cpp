/*
 * Checks item names character by character. A name fails on its first zero, non-ASCII or listed
 * punctuation character, and an empty name passes.
 */
#include "ItemNameRules.h"

namespace itemname
{
bool isForbiddenCharacter (juce::juce_wchar c) noexcept
{
    return c == 0 || c > 127 || juce::CharPointer_ASCII ("\\./:*?\"<>|~").indexOf (c) >= 0;
}

bool isValidName (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (isForbiddenCharacter (p.getAndAdvance()))
            return false;
    return true;
}
} // namespace itemname
