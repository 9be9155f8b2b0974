#include "ItemNameRules.h"

namespace itemname
{
bool isForbiddenCharacter (juce::juce_wchar c) noexcept
{
    return c == 0 || c > 127 || juce::CharPointer_ASCII ("\\./:*?\"<>|~").indexOf (c) >= 0;
}

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 32 || c == 127;
}

bool isValidName (const juce::String& name)
{
    // Names are printable 7-bit ASCII: a tab or another control character is no name.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isForbiddenCharacter (c) || isControlCharacter (c))
            return false;
    return true;
}
} // namespace itemname
