#pragma once
// How the ABOUT page draws its button: the framework's glassy version-3 button with square
// corners, and black text set to the left. Owned by SettingView. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SettingViewLookAndFeel : public juce::LookAndFeel_V3
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    /** The version-3 font, smaller where the text would not fit the button. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
};
