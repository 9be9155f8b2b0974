#pragma once
// The modal window shown while the device transfers data. It watches the request layer's
// progress value and finished flag from its own poll thread and deletes itself when done.
//
// Threads: construct and launch() on the message thread; run() is the window's poll thread
// (priority 5); threadComplete() comes back on the message thread. The request layer writes
// the progress value and the finished flag from its own threads.
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class AppProgressWindow : public juce::ThreadWithProgressWindow
{
public:
    static constexpr int kThreadPriority = 5;
    static constexpr int kCancelTimeoutMs = 100000;

    /** progressSource and finishedFlag belong to the request layer and must outlive the window.
        cancelRequest is called on the message thread when the user presses Cancel; it forwards
        the cancel to the request layer. */
    AppProgressWindow (const juce::String& title,
                       const juce::String& message,
                       bool hasCancelButton,
                       const std::atomic<double>* progressSource,
                       std::atomic<bool>* finishedFlag,
                       std::function<void()> cancelRequest = {});

    /** What a window over several items reads: the bar and the line are asked for at every
        poll (from the poll thread), the window ends when 'finished' is set. */
    struct Sources
    {
        std::function<double()> progress;
        std::function<juce::String()> status;
        std::atomic<bool>* finished = nullptr;
        std::function<void()> cancel;
    };
    AppProgressWindow (const juce::String& title, bool hasCancelButton, Sources sources);
    ~AppProgressWindow() override;

    /** Starts the poll thread and shows the window modally. The window deletes itself when it
        ends, so create it with new and do not touch it after it has finished. */
    void launch();

    /** Stops and deletes every progress window still open, without calling their cancel
        requests. The application calls this before it deletes the request layer, whose
        progress value and finished flag the windows' threads read and write. */
    static void closeAll();

    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    static juce::Array<AppProgressWindow*>& openWindows();

    const Sources sources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppProgressWindow)
};
