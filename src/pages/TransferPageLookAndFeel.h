#pragma once
// How the transfer pages draw their RENAME and DELETE buttons: a flat grey fill with a
// square 1-pixel outline, both fainter by state, and black or grey text. The project and
// chord-set pages each own one of their named kind. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class TransferPageLookAndFeel : public juce::LookAndFeel_V3
{
public:
    struct ButtonColours
    {
        juce::Colour fill;
        juce::Colour outline;
    };
    /** Fill and outline for a button's state; the first of disabled, pressed, normal,
        under the mouse that applies wins. */
    static ButtonColours coloursFor (bool enabled, bool isButtonDown, bool isMouseOverButton);

    static constexpr juce::uint32 kEnabledTextColour = 0xFF000000;
    static constexpr juce::uint32 kDisabledTextColour = 0xFF7D7D7D;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    /** The version-3 font, smaller where the text would not fit the button. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton, bool isButtonDown) override;
};

class ProjectViewLookAndFeel : public TransferPageLookAndFeel {};
class ChordsetViewLookAndFeel : public TransferPageLookAndFeel {};
