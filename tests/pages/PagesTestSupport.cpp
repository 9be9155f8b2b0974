#include "PagesTestSupport.h"

#include "infra/Log.h"
#include "pages/ChordsetView.h"
#include "pages/PatternView.h"
#include "pages/ProjectView.h"
#include "pages/SettingView.h"

#include <mutex>

namespace quillby::test
{
namespace
{
std::mutex captureMutex;
juce::StringArray captured;

void captureLine (const juce::String& text)
{
    std::lock_guard<std::mutex> lock (captureMutex);
    captured.add (text);
}

bool pretendDebuggerAttached() { return true; }
} // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock (captureMutex);
        captured.clear();
    }
    // With a "debugger" attached the log file is left alone and every line reaches the sink.
    infra::LogTestHooks::setDebuggerQuery (&pretendDebuggerAttached);
    infra::LogTestHooks::setDebugOutputSink (&captureLine);
}

LogCapture::~LogCapture()
{
    infra::LogTestHooks::setDebugOutputSink (nullptr);
    infra::LogTestHooks::setDebuggerQuery (nullptr);
}

juce::StringArray LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock (captureMutex);
    return captured;
}

std::unique_ptr<ViewDispatcher> makeTabbedDispatcher (int tickIntervalMs, int firstTickDelayMs, bool keepsHistory)
{
    ViewDispatcher::Options options;
    options.keepsHistory = keepsHistory;
    options.tickIntervalMs = tickIntervalMs;
    options.firstTickDelayMs = firstTickDelayMs;
    auto dispatcher = std::make_unique<ViewDispatcher> (juce::Identifier ("MainContentComponent"), options);
    dispatcher->setTransitionCtrlBar (new TabBar());
    dispatcher->setSize (835, 410);
    return dispatcher;
}

void addApplicationPages (ViewDispatcher& dispatcher)
{
    dispatcher.addView (new ProjectView(), ProjectView::kTabName, true);
    dispatcher.addView (new ChordsetView(), ChordsetView::kTabName, false);
    dispatcher.addView (new PatternView(), PatternView::kTabName, false);
    dispatcher.addView (new SettingView(), SettingView::kTabName, false);
}

TabBar& tabBarOf (ViewDispatcher& dispatcher)
{
    auto* bar = dynamic_cast<TabBar*> (dispatcher.getTransitionCtrlBar());
    jassert (bar != nullptr);
    return *bar;
}

int markedTabIndex (TabBar& bar)
{
    int marked = -1;
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        if (bar.getTab (i)->isEnabled())
            continue;
        if (marked >= 0)
            return -1;
        marked = i;
    }
    return marked;
}
} // namespace quillby::test
