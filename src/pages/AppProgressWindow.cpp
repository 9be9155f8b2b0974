#include "AppProgressWindow.h"

#include "PageTimings.h"

#include "infra/Log.h"
#include "infra/TaskDrivenThread.h"

AppProgressWindow::AppProgressWindow (const juce::String& title,
                                      const juce::String& statusMessage,
                                      bool hasCancelButton,
                                      const std::atomic<double>* progressValue,
                                      std::atomic<bool>* finished,
                                      std::function<void()> onCancel)
    : AppProgressWindow (title, hasCancelButton,
                         { progressValue != nullptr ? std::function<double()> ([progressValue] { return progressValue->load(); })
                                                    : std::function<double()>(),
                           {}, finished, std::move (onCancel) })
{
    setStatusMessage (statusMessage);
}

AppProgressWindow::AppProgressWindow (const juce::String& title, bool hasCancelButton, Sources s)
    // A bar with its percentage besides the message: a big project takes seconds.
    : juce::ThreadWithProgressWindow (title, true, hasCancelButton, kCancelTimeoutMs, "Cancel", nullptr),
      sources (std::move (s))
{
    // A stray Escape must not abandon a transfer.
    if (auto* window = getAlertWindow())
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->clearShortcuts();

    if (sources.status)
        setStatusMessage (sources.status());
    openWindows().add (this);
}

AppProgressWindow::~AppProgressWindow()
{
    // The base class stops the poll thread after this body; it is told to stop first so
    // that it stops touching the flags before they can go.
    stopThread (kCancelTimeoutMs);
    openWindows().removeFirstMatchingValue (this);
}

juce::Array<AppProgressWindow*>& AppProgressWindow::openWindows()
{
    // Message thread only, like the windows themselves.
    static juce::Array<AppProgressWindow*> windows;
    return windows;
}

void AppProgressWindow::closeAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    while (! openWindows().isEmpty())
        delete openWindows().getLast();
}

void AppProgressWindow::launch()
{
    launchThread (infra::toThreadPriority (kThreadPriority));
}

void AppProgressWindow::run()
{
    // The finished flag is not cleared here: the request layer clears it when the transfer
    // starts, before this window exists, and a fast device may already have set it again by
    // the time this thread runs. Clearing it here would lose that end and leave a window
    // without a Cancel button open for good.
    setProgress (-1.0);

    if (sources.finished == nullptr)
        return;

    const auto timings = PageTimings::current();

    while (! sources.finished->load())
    {
        if (threadShouldExit())
            return;
        if (sources.progress)
            setProgress (sources.progress());
        if (sources.status)
            setStatusMessage (sources.status());
        wait (timings.progressPollMs);
    }

    sources.finished->store (false);
    setProgress (-1.0);
    wait (timings.progressLingerMs);
}

void AppProgressWindow::threadComplete (bool userPressedCancel)
{
    if (userPressedCancel)
    {
        infra::writeLogLine ("Pressed Cancel Of ProgressWindow");
        if (sources.cancel)
            sources.cancel();
    }
    delete this;
}
