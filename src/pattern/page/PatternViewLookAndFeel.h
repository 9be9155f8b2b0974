#pragma once
// The pattern page's look: square length boxes with an up and a down arrow, and the
// application's popup-menu font for their lists. Owned by PatternView and set on it, so it
// reaches both boxes and the page's context menu. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class PatternViewLookAndFeel : public juce::LookAndFeel_V3
{
public:
    static constexpr float kPopupMenuFontHeight = 15.0f;
    /** A disabled box's arrows keep this share of their alpha. */
    static constexpr float kDisabledArrowAlpha = 0.3f;

    PatternViewLookAndFeel() = default;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;

    /** The two arrows of the button area (x, y, w, h): one pointing up above the middle,
        one pointing down below it. */
    static juce::Path makeArrows (float x, float y, float w, float h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternViewLookAndFeel)
};
