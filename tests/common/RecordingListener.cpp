/*
 * Turns each request-layer callback into one text event in a log shared by several listeners. A
 * mutex guards the log, so the test thread can count, search or slice it while callbacks arrive on
 * other threads. Every event passes through add, which puts this listener's prefix in front of it.
 */
#include "RecordingListener.h"

namespace quillby::test
{
void EventLog::add (const juce::String& e)
{
    const std::lock_guard<std::mutex> guard (lock);
    events.add (e);
}

juce::StringArray EventLog::all() const
{
    const std::lock_guard<std::mutex> guard (lock);
    // Returns a copy taken under the lock, so callers iterate without holding it while more events
    // arrive.
    return events;
}

int EventLog::count (const juce::String& e) const
{
    int n = 0;
    // Counts exact matches only, so "first:deleteProject(174)" does not match
    // "deleteProject(174)".
    for (auto& x : all())
        n += x == e ? 1 : 0;
    return n;
}

juce::String EventLog::since (int from) const
{
    const auto a = all();
    juce::StringArray tail;
    // From 2 over five events joins events 2, 3 and 4; a 'from' at or past the size gives an empty
    // string.
    for (int i = from; i < a.size(); ++i)
        tail.add (a[i]);
    return tail.joinIntoString (" ");
}

RecordingListener::RecordingListener (EventLog& eventLog, juce::String listenerName, Starts startEvents)
    : log (eventLog), prefix (listenerName.isEmpty() ? juce::String() : listenerName + ":"), starts (startEvents)
{
}

juce::File RecordingListener::midiFile() const
{
    const std::lock_guard<std::mutex> guard (fileLock);
    return lastMidiFile;
}

void RecordingListener::sendErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r)
{
    // The type prints as two hex digits and the result as its enum number, so 0x51 with 11 gives
    // "sendError(0x51,11)".
    add (juce::String::formatted ("sendError(0x%02x,%d)", t, (int) r));
}

void RecordingListener::receiveErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r)
{
    add (juce::String::formatted ("receiveError(0x%02x,%d)", t, (int) r));
}

void RecordingListener::importPatternDataResponsed (juce::File f, int c)
{
    {
        const std::lock_guard<std::mutex> guard (fileLock);
        // Stored before the event is logged, so a test that has seen importPattern reads this file
        // and not an older one.
        lastMidiFile = f;
    }
    code ("importPattern", c);
}

void RecordingListener::patternPreviewResponsed (int c, HidDeviceManager::eResult link)
{
    if (link == HidDeviceManager::kResultSuccess)
        code ("patternPreview", c);
    else
        add ("patternPreview(" + juce::String (c) + ",link " + juce::String ((int) link) + ")");
}

void RecordingListener::info (const char* what, int c, bool changed)
{
    add (juce::String (what) + "(" + juce::String (c) + "," + (changed ? "true" : "false") + ")");
}

void RecordingListener::started (const char* what)
{
    if (starts == Starts::record)
        add (what);
}
} // namespace quillby::test
