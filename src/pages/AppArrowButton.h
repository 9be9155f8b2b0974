#pragma once
// The import and export arrow: a filled arrow shape, rotated by a fraction of a turn
// (0 points right, 0.5 points left). Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class AppArrowButton : public juce::Button
{
public:
    static constexpr juce::uint8 kDisabledAlpha = 0x4C;
    static constexpr juce::uint8 kOverAlpha = 0xCC;

    AppArrowButton (const juce::String& name, float rotationInTurns, juce::Colour colour);

    /** The fill colour for the button's current state. */
    juce::Colour getArrowColour (bool isMouseOverButton) const;

    /** The arrow outline in a unit square, after rotation. */
    const juce::Path& getArrowPath() const noexcept { return arrow; }

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    const juce::Colour colour;
    juce::Path arrow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppArrowButton)
};
