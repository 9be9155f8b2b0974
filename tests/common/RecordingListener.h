#pragma once
// A request-layer listener that writes every callback as one text line ("importProject(174)",
// "projectInfo(174,true)", "receiveError(0x51,11)") into an event log the test thread waits on.
// Callbacks arrive on the task and message threads; the log may be read from any thread.
#include "devicelink/requests/HidSequenceManager.h"

#include <mutex>

namespace quillby::test
{
class EventLog
{
public:
    void add (const juce::String& e);
    juce::StringArray all() const;
    int size() const { return all().size(); }
    bool contains (const juce::String& e) const { return all().contains (e); }
    int count (const juce::String& e) const;
    /** The events after the first 'from', joined by spaces. */
    juce::String since (int from) const;

private:
    mutable std::mutex lock;
    juce::StringArray events;
};

class RecordingListener : public HidSequenceManagerListener
{
public:
    enum class Starts { ignore, record };

    /** A non-empty name prefixes each event ("first:deleteProject(174)"), so that several
        listeners can share one log. */
    explicit RecordingListener (EventLog& eventLog, juce::String listenerName = {}, Starts starts = Starts::ignore);

    /** The file the last pattern import wrote. */
    juce::File midiFile() const;

    void connectionChanged() override { add ("connectionChanged"); }
    void sendErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override;
    void receiveErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override;
    void getProjectInfoResponsed (int c, bool changed) override { info ("projectInfo", c, changed); }
    void getChordsetInfoResponsed (int c, bool changed) override { info ("chordsetInfo", c, changed); }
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
    void importPatternDataResponsed (juce::File f, int c) override;
    /** "patternPreview(174)"; a link error as "patternPreview(176,link 9)". */
    void patternPreviewResponsed (int c, HidDeviceManager::eResult link) override;
    void queryExportPatternResponsed (int c) override { code ("queryExportPattern", c); }
    void exportPatternDataResponsed (int c) override { code ("exportPattern", c); }
    void readProjectFileErrorOccurred() override { add ("readProjectFileError"); }
    void readChordsetFileErrorOccurred() override { add ("readChordsetFileError"); }
    void readSmfErrorOccurred() override { add ("readSmfError"); }
    void transferCancelled (std::uint8_t t) override { add (juce::String::formatted ("transferCancelled(0x%02x)", t)); }
    void deleteProjectRequestStarted() override { started ("deleteProjectStarted"); }
    void renameProjectRequestStarted() override { started ("renameProjectStarted"); }
    void deleteChordsetRequestStarted() override { started ("deleteChordsetStarted"); }
    void renameChordsetRequestStarted() override { started ("renameChordsetStarted"); }
    void exportProjectDataRequestStarted() override { started ("exportProjectStarted"); }
    void exportChordsetDataRequestStarted() override { started ("exportChordsetStarted"); }

private:
    void add (const juce::String& e) { log.add (prefix + e); }
    void code (const char* what, int c) { add (juce::String (what) + "(" + juce::String (c) + ")"); }
    void info (const char* what, int c, bool changed);
    void started (const char* what);

    EventLog& log;
    const juce::String prefix;
    const Starts starts;
    mutable std::mutex fileLock;
    juce::File lastMidiFile;
};
} // namespace quillby::test
