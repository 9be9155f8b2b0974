// The tab bar: tabs per page, clicks, Ctrl+Page Up / Ctrl+Page Down, and how the current tab looks.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "TestSupport.h"

using namespace quillby::test;

namespace
{
// Tests the tab bar that a ViewDispatcher shows above its pages: one tab per page, clicks and
// Ctrl+Page Up / Ctrl+Page Down changing the current page with wrap-around, which keys pass on to
// the page, and how the current tab is drawn. The fixture builds a tabbed dispatcher holding the
// application's four pages, and expectShown checks that the dispatcher's current view and the
// bar's marked tab agree. Other tests build small dispatchers with RecordingView pages to cover a
// bar with no current page and a page added before the bar. Both shortcuts here carry Ctrl and no
// text character.
const juce::KeyPress ctrlPageDown (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress ctrlPageUp (juce::KeyPress::pageUpKey, juce::ModifierKeys::ctrlModifier, 0);

// Ids in tab order: entry i is the id expected both for tab i's component and for the dispatcher's
// current view once tab i is shown.
const char* const pageIds[] = { "ProjectView", "ChordsetView", "PatternView", "SettingView" };

class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = makeTabbedDispatcher();
        // The tests below expect four tabs, in this order, from these pages.
        addApplicationPages (*dispatcher);
    }

    TabBar& bar() { return tabBarOf (*dispatcher); }

    // Both checks are needed: a mismatch means the dispatcher and the bar disagree about which
    // page is current.
    void expectShown (int index)
    {
        EXPECT_EQ (dispatcher->getCurrentViewId().toString(), pageIds[index]);
        EXPECT_EQ (markedTabIndex (bar()), index);
    }

    std::unique_ptr<ViewDispatcher> dispatcher;
};

// Dark pixels of the button's text drawn by the tab look-and-feel on a white ground.
int inkOfTabText (juce::TextButton& button)
{
    // The image starts transparent and is filled white below, so the only dark pixels are the
    // text's.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // Only the text is drawn, with neither mouse-over nor pressed, so the count does not
        // include a background.
        TabBar::getTabLookAndFeel().drawButtonText (g, button, false, false);
    }
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += 255 - image.getPixelAt (x, y).getBrightness() * 255.0f > 128.0f ? 1 : 0;
    return ink;
}
} // namespace

TEST_F (TabBarTest, OneTabPerPageInOrderWithThePageIdentifiers)
{
    const char* const names[] = { "PROJECT", "CHORDSET", "PATTERN", "ABOUT" };
    ASSERT_EQ (bar().getNumTabs(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (bar().getTab (i)->getButtonText(), names[i]);
        EXPECT_EQ (bar().getTab (i)->getComponentID(), pageIds[i]);
        EXPECT_EQ (&bar().getTab (i)->getLookAndFeel(), &TabBar::getTabLookAndFeel());
    }
    EXPECT_EQ (bar().getBarHeight(), 32);
    EXPECT_TRUE (bar().getWantsKeyboardFocus());
    expectShown (0);
}

TEST_F (TabBarTest, ClickingATabShowsItsPage)
{
    // The order jumps between non-adjacent tabs and returns to 3 after 0, so each click starts
    // from a different page.
    for (const int index : { 2, 3, 1, 0, 3 })
    {
        bar().getTab (index)->triggerClick();
        // triggerClick delivers the click through a posted message, so the messages are pumped
        // until the page has changed.
        ASSERT_TRUE (pumpUntil ([&] { return dispatcher->getCurrentViewId().toString() == pageIds[index]; }))
            << index;
        expectShown (index);
    }
}

TEST_F (TabBarTest, ClickingTheCurrentTabChangesNothing)
{
    // The page shown before the press; the test expects the very same object afterwards.
    auto* page = dispatcher->getCurrentView();
    // A real click cannot reach a disabled button, so press it the way a click would.
    auto* tab = bar().getTab (0);
    // The current tab is disabled (see CurrentTabTextIsBold), so it is enabled here to let
    // triggerClick reach it.
    tab->setEnabled (true);
    bool clicked = false;
    // The flag marks when the posted click has arrived, so the checks below run after it.
    tab->onClick = [&] { clicked = true; };
    tab->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return clicked; }));
    EXPECT_EQ (dispatcher->getCurrentView(), page);
    EXPECT_EQ (dispatcher->getCurrentView()->isCurrentView(), true);
}

TEST_F (TabBarTest, CtrlPageKeysStepThroughTheTabsAndWrap)
{
    struct Step
    {
        const juce::KeyPress& key;
        int expected;
    };
    // The fixture starts on tab 0, so Page Up first wraps to the last tab and Page Down from 3
    // wraps back to 0.
    const Step steps[] = {
        { ctrlPageUp, 3 },   // first to last
        { ctrlPageDown, 0 }, // last to first
        { ctrlPageDown, 1 },
        { ctrlPageDown, 2 },
        { ctrlPageUp, 1 },
    };
    for (const auto& step : steps)
    {
        // The key goes straight to the bar; true means the bar handled it.
        EXPECT_TRUE (bar().keyPressed (step.key));
        expectShown (step.expected);
    }
}

TEST_F (TabBarTest, PageKeysWithoutCtrlGoToThePage)
{
    auto* current = dispatcher->getCurrentView();
    // None of these carries Ctrl, so the bar does not step and the page keeps its place.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::pageDownKey), juce::KeyPress (juce::KeyPress::pageUpKey),
                             juce::KeyPress (juce::KeyPress::pageDownKey, juce::ModifierKeys::shiftModifier, 0),
                             juce::KeyPress ('a') })
    {
        // Every application page consumes the keys that reach it.
        EXPECT_TRUE (dispatcher->keyPressed (key));
        EXPECT_EQ (dispatcher->getCurrentView(), current);
    }
}

TEST_F (TabBarTest, OtherKeysWithNoCurrentPageAreNotHandled)
{
    // A dispatcher with no views has no current page, and a plain letter is no shortcut, so
    // nothing handles it.
    ViewDispatcher d (juce::Identifier ("D"), {});
    d.setTransitionCtrlBar (new TabBar());
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('a')));
}

TEST_F (TabBarTest, CtrlPageKeyWithNoCurrentPageShowsTheFirst)
{
    // Both directions from no current page land on the first page; Page Up does not wrap to the
    // last.
    for (const auto& key : { ctrlPageDown, ctrlPageUp })
    {
        ViewDispatcher d (juce::Identifier ("D"), {});
        d.setTransitionCtrlBar (new TabBar());
        d.addView (new RecordingView ("A"), "A", false);
        d.addView (new RecordingView ("B"), "B", false);
        // With false as the last argument neither view became current.
        ASSERT_EQ (d.getCurrentView(), nullptr);

        EXPECT_TRUE (d.keyPressed (key));
        EXPECT_EQ (d.getCurrentViewId().toString(), "A");
        EXPECT_EQ (markedTabIndex (tabBarOf (d)), 0);
    }
}

TEST_F (TabBarTest, CtrlPageKeyWithoutMatchingTabIsReported)
{
    LogCapture log;
    ViewDispatcher d (juce::Identifier ("D"), {});
    // With true this view becomes current; its id then reads "Untabbed".
    d.addView (new RecordingView ("Untabbed"), "U", true); // added before the bar: no tab
    d.setTransitionCtrlBar (new TabBar());
    d.addView (new RecordingView ("B"), "B", false);

    // The current view has no tab to step from, so the bar declines, the page stays, and a debug
    // line is logged.
    EXPECT_FALSE (d.keyPressed (ctrlPageDown));
    EXPECT_EQ (d.getCurrentViewId().toString(), "Untabbed");
    EXPECT_TRUE (log.hasDebugLine ("TabBar::keyPressed - id.isValid()"));
}

TEST_F (TabBarTest, KeysWithoutTabsGoToThePage)
{
    ViewDispatcher d (juce::Identifier ("D"), {});
    auto* page = new RecordingView ("A");
    d.addView (page, "A", true);
    d.setTransitionCtrlBar (new TabBar());
    // With no tabs on the bar the key reaches the current page, which counts it and reports it
    // handled.
    EXPECT_TRUE (d.keyPressed (ctrlPageDown));
    EXPECT_EQ (page->keysSeen, 1);
}

TEST_F (TabBarTest, CurrentTabTextIsBold)
{
    auto* tab = bar().getTab (1);
    // A tab that is not current is enabled; the shortcut below makes it current and disabled.
    ASSERT_TRUE (tab->isEnabled());
    const int plainInk = inkOfTabText (*tab);

    bar().keyPressed (ctrlPageDown);
    ASSERT_FALSE (tab->isEnabled());
    const int boldInk = inkOfTabText (*tab);

    EXPECT_GT (plainInk, 0);
    // Bold must add over a tenth more ink: with plain 200 pixels the bold text needs more than
    // 220.
    EXPECT_GT (boldInk, plainInk + plainInk / 10);
}

TEST_F (TabBarTest, TabBackgroundsShowWhichTabIsCurrent)
{
    auto paintTab = [] (juce::TextButton& tab, bool mouseOver) {
        juce::Image image (juce::Image::ARGB, tab.getWidth(), tab.getHeight(), true);
        juce::Graphics g (image);
        // Red is passed as the colour, yet the expected colours below are greys and blue: the
        // look-and-feel picks colours by the tab's state.
        TabBar::getTabLookAndFeel().drawButtonBackground (g, tab, juce::Colours::red, mouseOver, false);
        return image;
    };

    auto* other = bar().getTab (1);
    // Pixel (50,16) lies inside the tab; 99 and 31 below are its last column and row, so the tab
    // is 100 by 32.
    EXPECT_EQ (paintTab (*other, false).getPixelAt (50, 16), juce::Colour (0xFF4B4B4B));
    EXPECT_EQ (paintTab (*other, true).getPixelAt (50, 16), juce::Colour (0xFF7D7D7D));

    auto* current = bar().getTab (0);
    const auto image = paintTab (*current, false);
    const juce::Colour border (0xFF007DE1), fill (0xFFC8C8C8);
    EXPECT_EQ (image.getPixelAt (50, 16), fill);
    EXPECT_EQ (image.getPixelAt (50, 0), border);  // top
    EXPECT_EQ (image.getPixelAt (0, 16), border);  // left
    EXPECT_EQ (image.getPixelAt (99, 16), border); // right
    // The bottom row is fill, not border: the current tab has no bottom edge.
    EXPECT_EQ (image.getPixelAt (50, 31), fill);   // open towards the page
}

TEST_F (TabBarTest, ShortcutReachesTheBarFromAFocusedTab)
{
    // On the desktop, as in the window: the key goes to the focused component and travels up.
    dispatcher->addToDesktop (0);
    dispatcher->setVisible (true);
    auto* peer = dispatcher->getPeer();
    ASSERT_NE (peer, nullptr);

    // Tab 2 holds the focus while page 0 is shown, so reaching page 1 proves the key went up to
    // the bar rather than acting from the focused tab.
    bar().getTab (2)->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return bar().getTab (2)->hasKeyboardFocus (false); }));

    EXPECT_TRUE (peer->handleKeyPress (ctrlPageDown));
    expectShown (1);
    EXPECT_TRUE (peer->handleKeyPress (ctrlPageUp));
    expectShown (0);

    dispatcher->removeFromDesktop();
}
