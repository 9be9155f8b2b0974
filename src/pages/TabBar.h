#pragma once
// The row of tabs above the pages: one text button per page, the current page's button
// disabled (drawn light and bold). Clicks and Ctrl+Page Up / Ctrl+Page Down switch pages.
// Message thread only.
#include "TransitionCtrlBar.h"

class TabBar : public TransitionCtrlBar,
               private juce::Button::Listener
{
public:
    /** Draws the tab buttons; one object is shared by every tab of every bar. */
    class CustomLookAndFeel : public juce::LookAndFeel_V3
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool isMouseOverButton, bool isButtonDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                             bool isMouseOverButton, bool isButtonDown) override;
    };

    static constexpr int kBarHeight = 32;

    TabBar();
    ~TabBar() override;

    int getBarHeight() const override { return kBarHeight; }
    void onViewAdded (const juce::String& name, const juce::Identifier& id) override;

    int getNumTabs() const noexcept { return buttons.size(); }
    juce::TextButton* getTab (int index) const noexcept { return buttons[index]; }
    /** The tab whose component ID is the page identifier's text, or nullptr. */
    juce::TextButton* findTab (const juce::Identifier& id) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The shared look-and-feel of the tabs, created on first use and kept until the program ends. */
    static CustomLookAndFeel& getTabLookAndFeel();

private:
    void buttonClicked (juce::Button* button) override;
    void markCurrentTab();

    juce::OwnedArray<juce::TextButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabBar)
};
