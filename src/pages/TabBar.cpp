/*
 * Draws a row of equal-width tab buttons, one per view the dispatcher announces through
 * onViewAdded, and switches views on a click or on the page-switch keys. The current tab is marked
 * by disabling its button, which the shared look-and-feel draws lighter, with a border and bold
 * text. markCurrentTab always reads the dispatcher's current view, so the marks follow the page
 * actually shown. Keys that are not page switches go on to the current page.
 */
#include "TabBar.h"

#include "PageKeys.h"

#include "ButtonTextDrawing.h"
#include "IViewDispatcher.h"
#include "View.h"
#include "infra/Log.h"

namespace
{
const juce::Colour kBarBackground (0xFFF5F5F5);
const juce::Colour kTabNormal (0xFF4B4B4B);
const juce::Colour kTabMouseOver (0xFF7D7D7D);
const juce::Colour kTabCurrent (0xFFC8C8C8);
const juce::Colour kTabBorder (0xFF007DE1);
const juce::Colour kTabText (0xFF000000);
constexpr float kTabFontHeight = 16.0f;

// Lives until the program ends: the framework deletes it at shut-down, after the windows.
class SharedTabLookAndFeel;
// Created on first use by getTabLookAndFeel and reset to null by the destructor, so a later call
// would make a new one.
SharedTabLookAndFeel* sharedTabLookAndFeel = nullptr;

class SharedTabLookAndFeel : public TabBar::CustomLookAndFeel,
                             public juce::DeletedAtShutdown
{
public:
    ~SharedTabLookAndFeel() override { sharedTabLookAndFeel = nullptr; }
};
} // namespace

void TabBar::CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                      bool isMouseOverButton, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();

    // An enabled button is a tab not shown; the disabled one is the current tab.
    if (button.isEnabled())
    {
        g.fillAll (isMouseOverButton ? kTabMouseOver : kTabNormal);
        return;
    }

    // The current tab: no line along the bottom, so the tab opens into the page below.
    g.fillAll (kTabCurrent);
    g.setColour (kTabBorder);
    // The border runs along the top, left and right edges only.
    g.fillRect (0, 0, width - 1, 1);
    g.fillRect (0, 0, 1, height);
    g.fillRect (width - 1, 0, 1, height);
}

void TabBar::CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The current tab's text is bold.
    const juce::Font font (kTabFontHeight, button.isEnabled() ? juce::Font::plain : juce::Font::bold);
    drawStandardButtonText (g, button, font, kTabText);
}

TabBar::CustomLookAndFeel& TabBar::getTabLookAndFeel()
{
    if (sharedTabLookAndFeel == nullptr)
        sharedTabLookAndFeel = new SharedTabLookAndFeel();
    return *sharedTabLookAndFeel;
}

TabBar::TabBar()
{
    setWantsKeyboardFocus (true);
}

TabBar::~TabBar()
{
    // Each button drops the shared look-and-feel before the bar goes, so none keeps a pointer to
    // it.
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

juce::TextButton* TabBar::findTab (const juce::Identifier& id) const
{
    for (auto* button : buttons)
        if (button->getComponentID() == id.toString())
            return button;
    return nullptr;
}

void TabBar::onViewAdded (const juce::String& name, const juce::Identifier& id)
{
    auto* button = new juce::TextButton (name);
    button->setComponentID (id.toString());
    button->setLookAndFeel (&getTabLookAndFeel());
    button->addListener (this);
    buttons.add (button);
    addAndMakeVisible (button);

    // A tab added for the view that is already current starts disabled, as markCurrentTab would
    // leave it.
    if (dispatcher != nullptr && id == dispatcher->getCurrentViewId())
        button->setEnabled (false);

    resized();
}

void TabBar::resized()
{
    const int n = buttons.size();
    if (n == 0)
        return;
    // Integer division, e.g. 4 tabs across 802 pixels are 200 wide each, leaving 2 pixels bare at
    // the right.
    const int tabWidth = getWidth() / n;
    for (int i = 0; i < n; ++i)
        buttons.getUnchecked (i)->setBounds (i * tabWidth, 0, tabWidth, getHeight());
}

void TabBar::paint (juce::Graphics& g)
{
    g.fillAll (kBarBackground);
}

void TabBar::buttonClicked (juce::Button* clicked)
{
    if (dispatcher == nullptr)
        return;

    const juce::Identifier id (clicked->getComponentID());
    // Clicking the current tab does nothing.
    if (id == dispatcher->getCurrentViewId())
        return;

    dispatcher->goToView (id);
    markCurrentTab();
}

void TabBar::markCurrentTab()
{
    // Follows the page actually shown, so a switch that did not happen never leaves a tab marked.
    const juce::String currentId = dispatcher != nullptr ? dispatcher->getCurrentViewId().toString() : juce::String();
    for (auto* button : buttons)
        button->setEnabled (currentId.isEmpty() || button->getComponentID() != currentId);
}

bool TabBar::keyPressed (const juce::KeyPress& key)
{
    const int direction = pagekeys::switchDirection (key);
    const bool isTabShortcut = direction != 0;

    if (! buttons.isEmpty() && isTabShortcut && dispatcher != nullptr)
    {
        const int n = buttons.size();
        const juce::Identifier& currentId = dispatcher->getCurrentViewId();
        juce::Identifier target;

        // With no current view, either direction goes to the first tab.
        if (currentId.isNull())
        {
            target = juce::Identifier (buttons.getFirst()->getComponentID());
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                if (buttons.getUnchecked (i)->getComponentID() != currentId.toString())
                    continue;
                // Wraps at both ends: with 4 tabs, forward from index 3 gives 0, and back from
                // index 0 gives (4 + 0 − 1) % 4 = 3.
                const int chosen = direction > 0 ? (i + 1) % n : (n + i - 1) % n;
                target = juce::Identifier (buttons.getUnchecked (chosen)->getComponentID());
                break;
            }
        }

        // If the current view has no tab, target stays invalid; the check reports it and the key
        // is not consumed.
        if (! infra::detail::reportCheckNamed (target.isValid(), "TabBar::keyPressed", "id.isValid()"))
            return false;
        dispatcher->goToView (target);
        markCurrentTab();
        return true;
    }

    // Keys other than page switches are offered to the current page, and its answer says whether
    // the key was used.
    if (dispatcher != nullptr)
        if (auto* page = dispatcher->getCurrentView())
            return page->keyPressed (key);
    return false;
}
