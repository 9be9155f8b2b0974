#pragma once
// Helpers shared by the tests.
#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace quillby::test
{
/** Creates a fresh folder under the system temporary folder and returns its path. */
std::string makeTemporaryHome();

/** Pumps the message loop until the condition holds or the deadline passes.
    Returns the condition's last value. Never use a fixed sleep in place of this. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000);

/** Waits (without pumping messages) until the condition holds or the deadline passes. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 20000);

/** A fresh, empty temporary folder, deleted with the object. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
} // namespace quillby::test
