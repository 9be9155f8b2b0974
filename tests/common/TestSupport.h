#pragma once
// Helpers shared by the tests.
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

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

/** Lines written by any thread (a device's log, say), counted by the test thread. */
class LineLog
{
public:
    void add (const std::string& line)
    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.push_back (line);
    }
    /** Lines that contain the text. */
    int count (const std::string& text) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return static_cast<int> (std::count_if (lines.begin(), lines.end(), [&] (const auto& l) { return l.find (text) != std::string::npos; }));
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> lines;
};
} // namespace quillby::test
