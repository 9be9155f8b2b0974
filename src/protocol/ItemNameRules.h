#pragma once
// The names of projects and chord sets: how long they may be and which characters they
// may hold. Pure functions; any thread.
#include <juce_core/juce_core.h>

namespace itemname
{
constexpr int kMaxProjectNameLength = 12;
constexpr int kMaxChordsetNameLength = 15;

/** Zero, beyond ASCII, or one of \ . / : * ? " < > | ~. */
bool isForbiddenCharacter (juce::juce_wchar c) noexcept;

/** Every character ASCII (1 to 127) and none of \ . / : * ? " < > | ~. Length is the page's business. */
bool isValidName (const juce::String& name);
} // namespace itemname
