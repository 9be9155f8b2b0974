/*
 * Builds a dispatcher like the main window's, fills it with the four application pages and reads
 * its tab bar back for the page tests. makeTabbedDispatcher comes first; addApplicationPages and
 * tabBarOf work on what it returns, and markedTabIndex reads the bar that tabBarOf finds.
 */
#include "PagesTestSupport.h"

#include "infra/Log.h"
#include "pages/ChordsetView.h"
#include "pattern/page/PatternView.h"
#include "pages/ProjectView.h"
#include "pages/SettingView.h"


namespace quillby::test
{
std::unique_ptr<ViewDispatcher> makeTabbedDispatcher (int tickIntervalMs, int firstTickDelayMs, bool keepsHistory)
{
    ViewDispatcher::Options options;
    options.keepsHistory = keepsHistory;
    options.tickIntervalMs = tickIntervalMs;
    options.firstTickDelayMs = firstTickDelayMs;
    auto dispatcher = std::make_unique<ViewDispatcher> (juce::Identifier ("MainContentComponent"), options);
    // tabBarOf finds this bar again through dynamic_cast, so it must stay a TabBar.
    dispatcher->setTransitionCtrlBar (new TabBar());
    dispatcher->setSize (835, 410);
    return dispatcher;
}

void addApplicationPages (ViewDispatcher& dispatcher)
{
    // Only the project page passes true, so it is the page shown first.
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

// A disabled tab counts as marked. Enabled, disabled, enabled gives 1; a second disabled tab
// returns -1 at once, and no disabled tab leaves -1.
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
