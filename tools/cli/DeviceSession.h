#pragma once
// A connection to the device for one device command: the framework's message loop, the
// transfer engine and the application's request layer (HidSequenceManager), with this
// session as one more HidSequenceManagerListener. A command makes a request, then
// waits for its result event while the loop runs; transfers draw a progress bar on
// standard error. Ctrl+C, from the moment the session exists, asks for a cancel: a
// transfer is cancelled in whatever phase it is (as the progress window's Cancel does),
// and no further request is made; a second Ctrl+C ends the program at once.
//
// Threads: everything here runs on the program's main thread, which is the message
// thread; the listener callbacks arrive on the request layer's threads and are queued.
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "devicelink/requests/HidSequenceManager.h"

namespace quillby::cli
{
class DeviceSession : private HidSequenceManagerListener
{
public:
    /** One thing the request layer reported: "importProject" with its code, "sendError"
        with the transfer result in code, "readSmfError", ... */
    struct Event
    {
        std::string name;
        int code = 0;
        juce::File file; ///< importPattern only
    };

    /** Uses the simulated device on 'socketPath' when it is not empty. */
    explicit DeviceSession (const std::string& socketPath);
    ~DeviceSession() override;

    /** Waits for the device; false when none appeared in time or Ctrl+C came first. */
    bool connect();

    HidSequenceManager& requests() noexcept { return *manager; }

    /** Makes the request and runs the loop until one of 'finals' arrives, or an engine
        error, a cancel that stopped a transfer ("cancelled"), a disconnection
        ("disconnected") or a long silence ("noAnswer"). After a Ctrl+C the request is not
        made and the answer is "cancelled" at once.
        'progressLabel' non-empty: a progress bar with this label on standard error. */
    Event run (const std::function<void()>& request, const std::set<std::string>& finals,
               const std::string& progressLabel = {});

    /** Off: runs draw no progress bar, whatever their label (for programs that run many). */
    void setProgressBarsShown (bool shown) noexcept { progressBarsShown = shown; }

    /** True when the last run heard this event, final or not. */
    bool saw (const std::string& name) const { return heard.count (name) != 0; }

    /** From now on the first Ctrl+C only asks for a cancel (the session's destructor puts
        the usual handling back). Called before the session is made, so that a Ctrl+C
        while connecting is caught too. */
    static void catchInterrupts();
    /** Asks for a cancel as the first Ctrl+C does; any thread, async-signal-safe. */
    static void askForCancel() noexcept;
    /** True once Ctrl+C asked for a cancel (it may have come too late to stop anything). */
    static bool interrupted() noexcept;

private:
    void add (Event e);
    /** Between runs, events are discarded as they come; either way the ones no run
        took are forgotten, and what they left behind removed. */
    void setRunning (bool isRunning);
    static void discard (const Event& e);
    void drawProgress (const std::string& label, double progress);

    void getProjectInfoResponsed (int c, bool) override { add ({ "projectInfo", c, {} }); }
    void getChordsetInfoResponsed (int c, bool) override { add ({ "chordsetInfo", c, {} }); }
    void deleteProjectResponsed (int c) override { add ({ "deleteProject", c, {} }); }
    void renameProjectResponsed (int c) override { add ({ "renameProject", c, {} }); }
    void importProjectDataResponsed (int c) override { add ({ "importProject", c, {} }); }
    void queryExportProjectResponsed (int c) override { add ({ "queryExportProject", c, {} }); }
    void exportProjectDataResponsed (int c) override { add ({ "exportProject", c, {} }); }
    void deleteChordsetResponsed (int c) override { add ({ "deleteChordset", c, {} }); }
    void renameChordsetResponsed (int c) override { add ({ "renameChordset", c, {} }); }
    void importChordsetDataResponsed (int c) override { add ({ "importChordset", c, {} }); }
    void queryExportChordsetResponsed (int c) override { add ({ "queryExportChordset", c, {} }); }
    void exportChordsetDataResponsed (int c) override { add ({ "exportChordset", c, {} }); }
    void getPatternInfoResponsed (int c) override { add ({ "patternInfo", c, {} }); }
    void importPatternDataResponsed (juce::File f, int c) override { add ({ "importPattern", c, f }); }
    void queryExportPatternResponsed (int c) override { add ({ "queryExportPattern", c, {} }); }
    void exportPatternDataResponsed (int c) override { add ({ "exportPattern", c, {} }); }
    void readProjectFileErrorOccurred() override { add ({ "readProjectFileError", 0, {} }); }
    void readChordsetFileErrorOccurred() override { add ({ "readChordsetFileError", 0, {} }); }
    void readSmfErrorOccurred() override { add ({ "readSmfError", 0, {} }); }
    void transferCancelled (std::uint8_t) override { add ({ "cancelled", 0, {} }); }
    void sendErrorOccurred (std::uint8_t, HidDeviceManager::eResult r) override { add ({ "sendError", (int) r, {} }); }
    void receiveErrorOccurred (std::uint8_t, HidDeviceManager::eResult r) override { add ({ "receiveError", (int) r, {} }); }

    juce::ScopedJuceInitialiser_GUI framework;
    HidDeviceManager* engine = nullptr;
    HidSequenceManager* manager = nullptr;
    std::mutex lock;
    std::deque<Event> events;
    bool running = false; ///< guarded by lock
    std::set<std::string> heard;
    int lastDrawnPercent = -1;
    bool progressBarsShown = true;
};
} // namespace quillby::cli
