/*
 * Turns each request-layer result callback into one text line in a shared list, so tests can check
 * results by plain string comparison. Every writer goes through add and every reader through all,
 * both under the same mutex. Readers never touch the list directly: all returns a copy, and count
 * and since work on that copy. A test can therefore scan or wait on the log while callbacks keep
 * arriving. The MIDI file of the last pattern import is kept under the same lock.
 */
#pragma once
// A request-layer listener that writes every result callback as one text line
// ("importProject(174)", "projectInfo(174,true)", "readProjectFileError") into a log the
// test thread can wait on. Callbacks arrive on the task and message threads.
#include "devicelink/requests/HidSequenceManager.h"

#include <mutex>

namespace quillby::test
{
class CatalogueLog : public HidSequenceManagerListener
{
public:
    // Returns a copy made while the lock is held, so callers can iterate without holding the lock
    // while other threads keep adding events.
    juce::StringArray all() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return events;
    }
    // Each call takes a fresh snapshot, so size and a later since or count may see different
    // lengths if an event arrives in between.
    int size() const { return all().size(); }
    // Compares whole lines exactly: "importProject(174)" is counted, but the prefix
    // "importProject(" never matches anything.
    int count (const juce::String& e) const
    {
        int n = 0;
        for (auto& x : all())
            n += x == e ? 1 : 0;
        return n;
    }
    /** The events after the first 'from', joined by spaces. */
    juce::String since (int from) const
    {
        const auto a = all();
        juce::StringArray tail;
        for (int i = from; i < a.size(); ++i)
            tail.add (a[i]);
        return tail.joinIntoString (" ");
    }

    void connectionChanged() override { add ("connectionChanged"); }
    // The type is shown as two hex digits and the result as a plain integer, e.g. type 0x05 with
    // result 2 gives "sendError(0x05,2)".
    void sendErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override { add (juce::String::formatted ("sendError(0x%02x,%d)", t, (int) r)); }
    void receiveErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override { add (juce::String::formatted ("receiveError(0x%02x,%d)", t, (int) r)); }
    // For example, 174 and true give "projectInfo(174,true)".
    void getProjectInfoResponsed (int c, bool changed) override { add ("projectInfo(" + juce::String (c) + "," + (changed ? "true" : "false") + ")"); }
    void getChordsetInfoResponsed (int c, bool changed) override { add ("chordsetInfo(" + juce::String (c) + "," + (changed ? "true" : "false") + ")"); }
    void deleteProjectResponsed (int c) override { code ("deleteProject", c); }
    void renameProjectResponsed (int c) override { code ("renameProject", c); }
    void importProjectDataResponsed (int c) override { code ("importProject", c); }
    void queryExportProjectResponsed (int c) override { code ("queryExportProject", c); }
    void exportProjectDataResponsed (int c) override { code ("exportProject", c); }
    void deleteChordsetResponsed (int c) override { code ("deleteChordset", c); }
    void renameChordsetResponsed (int c) override { code ("renameChordset", c); }
    void importChordsetDataResponsed (int c) override { code ("importChordset", c); }
    void queryExportChordsetResponsed (int c) override { code ("queryExportChordset", c); }
    void exportChordsetDataResponsed (int c) override { code ("exportChordset", c); }
    void getPatternInfoResponsed (int c) override { code ("patternInfo", c); }
    // The file is stored before the event is added, so a thread that sees "importPattern(...)" in
    // the log gets the matching file from midiFile.
    void importPatternDataResponsed (juce::File f, int c) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            lastMidiFile = f;
        }
        code ("importPattern", c);
    }
    void queryExportPatternResponsed (int c) override { code ("queryExportPattern", c); }
    void exportPatternDataResponsed (int c) override { code ("exportPattern", c); }
    void readProjectFileErrorOccurred() override { add ("readProjectFileError"); }
    void readChordsetFileErrorOccurred() override { add ("readChordsetFileError"); }
    void readSmfErrorOccurred() override { add ("readSmfError"); }
    void transferCancelled (std::uint8_t t) override { add (juce::String::formatted ("transferCancelled(0x%02x)", t)); }

    juce::File midiFile() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return lastMidiFile;
    }

private:
    // For example, ("importProject", 174) gives "importProject(174)".
    void code (const char* what, int c) { add (juce::String (what) + "(" + juce::String (c) + ")"); }
    void add (const juce::String& e)
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.add (e);
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex lock;
    juce::StringArray events;
    juce::File lastMidiFile;
};
} // namespace quillby::test
