#pragma once
// Helpers shared by the tests.
#include "infra/Timings.h"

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

/** Pumps the message loop until every message posted before the call has been delivered
    (a posted click, say). Returns false only when that took longer than the limit. */
bool pumpPostedMessages (int timeoutMs = 20000);

/** Pumps the message loop for a stated time. Only for a check that something does not
    happen; anything that should happen is waited for with pumpUntil. */
void pumpFor (int ms);

/** Waits (without pumping messages) until the condition holds or the deadline passes. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 20000);

/** A subsystem's timings (infra::Timings) replaced for as long as this object lives. */
template <typename Values>
class ScopedTimings
{
public:
    explicit ScopedTimings (const Values& values) : before (infra::Timings<Values>::current()) { infra::Timings<Values>::use (values); }
    ~ScopedTimings() { infra::Timings<Values>::use (before); }
    ScopedTimings (const ScopedTimings&) = delete;
    ScopedTimings& operator= (const ScopedTimings&) = delete;

private:
    Values before;
};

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
