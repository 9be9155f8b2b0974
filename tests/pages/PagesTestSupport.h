#pragma once
// Helpers for the page tests: a dispatcher set up like the main window's.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "LogCapture.h"
#include "pages/TabBar.h"
#include "pages/ViewDispatcher.h"

namespace quillby::test
{
/** A page that records its transitions and ticks. */
class RecordingView : public View
{
public:
    explicit RecordingView (const char* viewId) : View (juce::Identifier (viewId)) {}

    void onTransitioned (bool isNowCurrent) override
    {
        isCurrent = isNowCurrent;
        transitions.add (isNowCurrent);
    }
    void onTick (int ms) override { ticks.add (ms); }
    bool keyPressed (const juce::KeyPress&) override
    {
        ++keysSeen;
        return true;
    }

    juce::Array<bool> transitions;
    juce::Array<int> ticks;
    int keysSeen = 0;
};

/** A dispatcher of the main window's size with a tab bar, no ticks. */
std::unique_ptr<ViewDispatcher> makeTabbedDispatcher (int tickIntervalMs = 0, int firstTickDelayMs = 0,
                                                      bool keepsHistory = false);

/** The four application pages added in tab order, the first one shown. */
void addApplicationPages (ViewDispatcher& dispatcher);

/** The tab bar installed in the dispatcher. */
TabBar& tabBarOf (ViewDispatcher& dispatcher);

/** Index of the single disabled tab, or -1 when not exactly one tab is disabled. */
int markedTabIndex (TabBar& bar);
} // namespace quillby::test
