// The page dispatcher: adding pages, switching, history, layout and the tick timer.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "TestSupport.h"
#include "infra/MessageThreadTaskBox.h"
#include "pages/FlashingMessage.h"
#include "pages/Led.h"

using namespace quillby::test;

namespace
{
// Fixture that keeps plain pointers to the pages it hands over. The dispatcher owns and deletes
// the pages, so these pointers are valid only while that dispatcher lives; each test creates and
// destroys its own dispatcher.
class DispatcherTest : public ::testing::Test
{
protected:
    // Three recording pages, "A" shown first.
    void addRecordingPages (ViewDispatcher& d)
    {
        // Only the page added with true becomes current at once, so "A" is shown and receives one
        // transition (true) during setup; "B" and "C" stay listed but not shown.
        d.addView (a = new RecordingView ("A"), "AAA", true);
        d.addView (b = new RecordingView ("B"), "BBB", false);
        d.addView (c = new RecordingView ("C"), "CCC", false);
    }

    RecordingView* a = nullptr;
    RecordingView* b = nullptr;
    RecordingView* c = nullptr;
};
} // namespace

// With the default size the expected bounds follow a 10 px margin and a 32 px bar: the page starts
// at y = 10 + 32 = 42, is 835 - 20 = 815 wide and 410 - 42 - 20 = 348 high.
TEST_F (DispatcherTest, MainWindowSizeGivesTheFixedBarAndPageArea)
{
    auto d = makeTabbedDispatcher();
    addApplicationPages (*d);

    EXPECT_EQ (d->getTransitionCtrlBar()->getBounds(), juce::Rectangle<int> (10, 10, 400, 32));
    ASSERT_NE (d->getCurrentView(), nullptr);
    EXPECT_EQ (d->getCurrentView()->getBounds(), juce::Rectangle<int> (10, 42, 815, 348));

    // Tabs are laid out inside the bar's own coordinates, each 100 px wide and as high as the bar,
    // so tab i starts at x = i * 100.
    auto& bar = tabBarOf (*d);
    for (int i = 0; i < bar.getNumTabs(); ++i)
        EXPECT_EQ (bar.getTab (i)->getBounds(), juce::Rectangle<int> (i * 100, 0, 100, 32)) << i;

    // The page keeps its place when another one is shown.
    ASSERT_TRUE (d->goToView (juce::Identifier ("SettingView")));
    // Switching pages must not change the page area: the new page gets the same bounds as the old
    // one.
    EXPECT_EQ (d->getCurrentView()->getBounds(), juce::Rectangle<int> (10, 42, 815, 348));
}

TEST_F (DispatcherTest, LayoutFollowsTheSizeAndThePageCount)
{
    struct Case
    {
        int width, height, pages;
        juce::Rectangle<int> bar, page;
    };
    // Each case gives the dispatcher size and page count, then the expected bar and page bounds.
    // The bar is 100 px per page but never wider than the dispatcher: with 4 pages at width 250 it
    // is min (400, 250) = 250. The page is (10, 42, width - 20, height - 62), clamped at zero:
    // 250x100 gives 230x38, while 15x20 gives -5 by -42 and so 0x0.
    const Case cases[] = {
        { 835, 410, 4, { 10, 10, 400, 32 }, { 10, 42, 815, 348 } },
        { 835, 410, 1, { 10, 10, 100, 32 }, { 10, 42, 815, 348 } },
        { 250, 100, 4, { 10, 10, 250, 32 }, { 10, 42, 230, 38 } },
        { 15, 20, 2, { 10, 10, 15, 32 }, { 10, 42, 0, 0 } },
        { 0, 0, 3, { 10, 10, 0, 32 }, { 10, 42, 0, 0 } },
    };
    for (const auto& tc : cases)
    {
        auto d = makeTabbedDispatcher();
        // Each page gets a distinct id ("P0", "P1", ...) because pages are found by id; the tab
        // titles may repeat. Only the first page is shown.
        for (int i = 0; i < tc.pages; ++i)
            d->addView (new RecordingView (juce::String ("P" + juce::String (i)).toRawUTF8()), "T", i == 0);
        // The size is set after the pages are added, so this also checks that resizing lays out
        // the page that is already current.
        d->setSize (tc.width, tc.height);
        EXPECT_EQ (d->getTransitionCtrlBar()->getBounds(), tc.bar) << tc.width << "x" << tc.height;
        EXPECT_EQ (d->getCurrentView()->getBounds(), tc.page) << tc.width << "x" << tc.height;
    }
}

TEST_F (DispatcherTest, WithoutBarThePageStartsAtTheTopMargin)
{
    // An empty configuration gives no bar, so the page fills the area inside the margins: (10, 10,
    // 835 - 20, 410 - 30 = 380).
    ViewDispatcher d (juce::Identifier ("D"), {});
    d.setSize (835, 410);
    // Added after setSize, so the page only gets its bounds if adding a current page lays it out.
    d.addView (new RecordingView ("A"), "A", true);
    EXPECT_EQ (d.getCurrentView()->getBounds(), juce::Rectangle<int> (10, 10, 815, 380));
}

TEST_F (DispatcherTest, OnlyTheCurrentPageIsAChild)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);

    // Visits every page and ends on the first one, so a switch back to a page that was removed as
    // a child is also covered.
    for (auto* shown : { b, c, a })
    {
        ASSERT_TRUE (d->goToView (shown->getViewId()));
        for (auto* page : { a, b, c })
            EXPECT_EQ (page->getParentComponent() == d.get(), page == shown);
        EXPECT_TRUE (shown->isVisible());
        EXPECT_EQ (d->getCurrentViewId(), shown->getViewId());
    }
}

TEST_F (DispatcherTest, SwitchingTellsTheOldPageFalseThenTheNewPageTrue)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);
    EXPECT_EQ (a->transitions, juce::Array<bool> (true));

    // The old page is told false before the new page is told true; "A" now has two entries and "B"
    // one.
    ASSERT_TRUE (d->goToView (juce::Identifier ("B")));
    EXPECT_EQ (a->transitions, juce::Array<bool> (true, false));
    EXPECT_EQ (b->transitions, juce::Array<bool> (true));

    // The current page again: removed, told false, re-added and told true.
    ASSERT_TRUE (d->goToView (juce::Identifier ("B")));
    // Going to the page that is already current is not a no-op: "B" gets false and then true
    // again.
    EXPECT_EQ (b->transitions, juce::Array<bool> (true, false, true));
    EXPECT_EQ (d->getCurrentView(), b);
}

TEST_F (DispatcherTest, UnknownIdentifierLeavesThePageShown)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);
    ASSERT_TRUE (d->goToView (juce::Identifier ("C")));

    EXPECT_FALSE (d->goToView (juce::Identifier ("Nowhere")));
    EXPECT_EQ (d->getCurrentView(), c);
    // A failed lookup sends no transition, so "C" still has only the single true from being shown.
    EXPECT_EQ (c->transitions.size(), 1);
}

TEST_F (DispatcherTest, NullPageIsReportedAndIgnored)
{
    LogCapture log;
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);

    // The pointer form of goToView rejects null: it returns false, keeps "A" current and leaves
    // the logged line that the next check looks for.
    EXPECT_FALSE (d->goToView (nullptr, true));
    EXPECT_EQ (d->getCurrentView(), a);
    EXPECT_TRUE (log.hasDebugLine ("ViewDispatcher::goToView - QVT_EXISTS (view)"));
}

TEST_F (DispatcherTest, AddingAsFirstMovesThePageToTheFrontAndShowsIt)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);

    // Adding a listed page as first moves it to index 0, keeps "A" and "B" in their order behind
    // it, and makes it current.
    d->addView (c, "CCC", true);
    EXPECT_EQ (d->getNumViews(), 3);
    EXPECT_EQ (d->getView (0), c);
    EXPECT_EQ (d->getView (1), a);
    EXPECT_EQ (d->getView (2), b);
    EXPECT_EQ (d->getCurrentView(), c);

    // Adding a page that is already listed does not list it twice.
    d->addView (b, "BBB", false);
    EXPECT_EQ (d->getNumViews(), 3);
    EXPECT_EQ (b->getDispatcher(), d.get());
}

TEST_F (DispatcherTest, GoToFirstViewOnlySwitchesAwayFromOtherPages)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);
    // Unlike goToView on the current page, goToFirstView returns false and does nothing when the
    // first page is already shown.
    EXPECT_FALSE (d->goToFirstView());
    ASSERT_TRUE (d->goToView (juce::Identifier ("B")));
    EXPECT_TRUE (d->goToFirstView());
    EXPECT_EQ (d->getCurrentView(), a);
}

TEST_F (DispatcherTest, NextViewWrapsInBothDirections)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);

    struct Step
    {
        bool forward;
        const char* expected;
    };
    // Forward from "A" runs B, C and then wraps to A; backward from A wraps to C, then B, then A.
    const Step steps[] = { { true, "B" }, { true, "C" }, { true, "A" }, { false, "C" }, { false, "B" }, { false, "A" } };
    for (const auto& step : steps)
    {
        d->goToNextView (step.forward);
        EXPECT_EQ (d->getCurrentViewId().toString(), step.expected);
    }
}

TEST_F (DispatcherTest, NextViewWithoutPagesIsReported)
{
    LogCapture log;
    ViewDispatcher d (juce::Identifier ("D"), {});
    // With no pages there is nothing to step to: the call logs and the current page stays null.
    d.goToNextView (true);
    EXPECT_EQ (d.getCurrentView(), nullptr);
    EXPECT_TRUE (log.hasDebugLine ("ViewDispatcher::goToNextView - 0<views.size()"));
}

TEST_F (DispatcherTest, NextViewWithNoCurrentPageShowsTheFirst)
{
    ViewDispatcher d (juce::Identifier ("D"), {});
    // Neither page is added as first, so nothing is current and the current id is null until a
    // page is shown.
    d.addView (a = new RecordingView ("A"), "A", false);
    d.addView (b = new RecordingView ("B"), "B", false);
    EXPECT_EQ (d.getCurrentView(), nullptr);
    EXPECT_TRUE (d.getCurrentViewId().isNull());

    // With no current page, even a backward step shows the first page rather than the last.
    d.goToNextView (false);
    EXPECT_EQ (d.getCurrentView(), a);
}

TEST_F (DispatcherTest, HistoryIsKeptOnlyWhenAskedFor)
{
    for (const bool keeps : { false, true })
    {
        // The third argument switches history on or off. With it on, the visits A → B → C record A
        // and B, so two goBack calls return to B and then A; with it off, goBack leaves "C" shown.
        auto d = makeTabbedDispatcher (0, 0, keeps);
        addRecordingPages (*d);
        d->goToView (juce::Identifier ("B"));
        d->goToView (juce::Identifier ("C"));

        EXPECT_EQ (d->getHistory().size(), keeps ? 2 : 0);
        d->goBack();
        EXPECT_EQ (d->getCurrentView(), keeps ? static_cast<View*> (b) : c);
        d->goBack();
        EXPECT_EQ (d->getCurrentView(), keeps ? static_cast<View*> (a) : c);
        // Reaching the first page empties the history.
        EXPECT_TRUE (d->getHistory().isEmpty());
    }
}

TEST_F (DispatcherTest, KeysGoToTheBar)
{
    ViewDispatcher bare (juce::Identifier ("D"), {});
    // Without a bar the dispatcher does not take Ctrl+PageDown; with the tab bar the key is
    // handled and moves on to the next page, "B".
    EXPECT_FALSE (bare.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0)));

    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);
    EXPECT_TRUE (d->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (d->getCurrentView(), b);
}

TEST_F (DispatcherTest, ReplacingTheBarDeletesTheOldOne)
{
    auto d = makeTabbedDispatcher();
    addRecordingPages (*d);
    // A SafePointer turns null when its component is deleted, which is how the test sees that the
    // old bar is destroyed.
    juce::Component::SafePointer<juce::Component> old (d->getTransitionCtrlBar());

    auto* fresh = new TabBar();
    // The new bar is tied to this dispatcher, added as a child and made visible.
    d->setTransitionCtrlBar (fresh);
    EXPECT_EQ (old.getComponent(), nullptr);
    EXPECT_EQ (fresh->getDispatcher(), d.get());
    EXPECT_EQ (fresh->getParentComponent(), d.get());
    EXPECT_TRUE (fresh->isVisible());
}

TEST_F (DispatcherTest, PagesLiveAsLongAsTheDispatcher)
{
    // Declared outside the block so it outlives the dispatcher. "B" is not a child at that point
    // (only "A" is shown), so its deletion shows the dispatcher deletes every listed page, not
    // only its children.
    juce::Component::SafePointer<juce::Component> page;
    {
        auto d = makeTabbedDispatcher();
        addRecordingPages (*d);
        page = b;
        EXPECT_NE (page.getComponent(), nullptr);
    }
    EXPECT_EQ (page.getComponent(), nullptr);
}

TEST_F (DispatcherTest, TicksReachTheCurrentPageAfterTheFirstDelay)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Interval 33 ms and first delay 500 ms, so the first tick can be told apart from the
    // interval.
    auto d = makeTabbedDispatcher (33, 500);
    addRecordingPages (*d);

    ASSERT_TRUE (pumpUntil ([&] { return a->ticks.size() >= 3; }));
    // The first tick waits for the first delay, not the tick interval. (The framework counts a
    // new timer from its timer thread's last wake-up, which may lie up to a few hundred
    // milliseconds back, so only a loose lower bound holds.)
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 150.0);
    // The first tick after a page is shown carries -1; later ticks carry values of zero or more.
    EXPECT_EQ (a->ticks[0], -1);
    for (int i = 1; i < a->ticks.size(); ++i)
        EXPECT_GE (a->ticks[i], 0);

    // The first tick of another page carries -1 again.
    d->goToView (juce::Identifier ("B"));
    ASSERT_TRUE (pumpUntil ([&] { return b->ticks.size() >= 2; }));
    EXPECT_EQ (b->ticks[0], -1);
    EXPECT_GE (b->ticks[1], 0);
}

TEST_F (DispatcherTest, NoTicksWithoutAnInterval)
{
    auto d = makeTabbedDispatcher (0, 0);
    addRecordingPages (*d);
    // A ticking dispatcher beside it shows that the loop ran long enough for ticks to come.
    auto ticking = makeTabbedDispatcher (33, 1);
    auto* probe = new RecordingView ("Probe");
    ticking->addView (probe, "Probe", true);

    ASSERT_TRUE (pumpUntil ([&] { return probe->ticks.size() >= 3; }));
    EXPECT_TRUE (a->ticks.isEmpty());
}

namespace
{
class CountingListener : public TransitionListener
{
public:
    // Records every flag in order, so the test can check both the sequence and the count.
    void onTransitioned (bool isNowCurrent) override { seen.add (isNowCurrent); }
    juce::Array<bool> seen;
};

// A page that keeps the base class's transition handling.
class PlainView : public View
{
public:
    // Overrides nothing, so transitions go through the base class, which passes them on to the
    // listener.
    PlainView() : View (juce::Identifier ("Plain")) {}
};
} // namespace

TEST_F (DispatcherTest, BaseTransitionPassesTheFlagToItsListener)
{
    CountingListener listener;
    auto d = makeTabbedDispatcher();
    auto* plain = new PlainView();
    plain->setTransitionListener (&listener);
    d->addView (plain, "Plain", true);
    d->addView (b = new RecordingView ("B"), "B", false);
    d->goToView (juce::Identifier ("B"));
    // The listener sees true when "Plain" is added as first and false when "B" replaces it.
    EXPECT_EQ (listener.seen, juce::Array<bool> (true, false));
    plain->setTransitionListener (nullptr);
}

namespace
{
// Shaped like the window's content: a dispatcher that is also a listener of several kinds
// (each carrying the liveness signature) and lays out a lamp of its own.
class SignedListener : public virtual infra::ExistenceConfirmable
{
public:
    virtual void connectionChanged() {}
};

// Joins the dispatcher with several listener bases; SignedListener inherits ExistenceConfirmable
// virtually, so the object holds a single copy of it, and the liveness check must hold through
// each base pointer.
class ContentLikeDispatcher : public ViewDispatcher,
                              public juce::ActionListener,
                              public SignedListener,
                              public infra::MessageThreadTaskBox
{
public:
    // Bar, pages, lamp and listener are set up before setSize, so the single resized call lays out
    // all of them.
    ContentLikeDispatcher() : ViewDispatcher (juce::Identifier ("MainContentComponent"), { false, 33, 500 })
    {
        setTransitionCtrlBar (new TabBar());
        addApplicationPages (*this);
        addAndMakeVisible (indicator);
        FlashingMessage::getInstance()->addActionListener (this);
        setSize (835, 410);
    }
    // Deletes the singleton broadcaster, so no later test shares it and it no longer holds this
    // object as a listener.
    ~ContentLikeDispatcher() override { FlashingMessage::deleteInstance(); }

    void resized() override
    {
        ViewDispatcher::resized();
        // Runs after the base layout; for width 835 the lamp sits at x = 835 - 105 = 730.
        indicator.setBounds (getWidth() - 105, 21, 10, 10);
    }
    // Counts broadcasts; the test expects one setMessage call to bring at least two of them.
    void actionListenerCallback (const juce::String&) override { ++repaints; }

    Led indicator { "activeIndicator" };
    int repaints = 0;
};
} // namespace

TEST_F (DispatcherTest, ServesAsTheBaseOfTheWindowContent)
{
    ContentLikeDispatcher content;
    EXPECT_TRUE (QVT_EXISTS (static_cast<View*> (&content)));
    EXPECT_TRUE (QVT_EXISTS (static_cast<IViewDispatcher*> (&content)));
    EXPECT_TRUE (QVT_EXISTS (static_cast<SignedListener*> (&content)));

    EXPECT_EQ (content.getCurrentViewId().toString(), "ProjectView");
    EXPECT_EQ (content.getCurrentView()->getBounds(), juce::Rectangle<int> (10, 42, 815, 348));
    EXPECT_EQ (content.indicator.getBounds(), juce::Rectangle<int> (730, 21, 10, 10));

    FlashingMessage::getInstance()->setMessage ("Get Pattern Info | Communication Error (0003)");
    EXPECT_TRUE (pumpUntil ([&] { return content.repaints >= 2; }));
}
