// The length boxes as the pattern page draws them: square, with an up and a down arrow that
// fade when the box is disabled.
#include <gtest/gtest.h>

#include "pattern/page/PatternViewLookAndFeel.h"

namespace
{
struct Drawn
{
    juce::Image image;
    int buttonX;   // the arrow button's area runs from here to the right edge
};

Drawn drawBox (bool enabled)
{
    PatternViewLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    box.addItem ("8 bar", 4);
    box.setBounds (0, 0, 97, 25);
    box.setEnabled (enabled);
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
    const int buttonX = box.getChildComponent (0)->getRight();   // after the text label
    box.setLookAndFeel (nullptr);
    return { image, buttonX };
}
} // namespace

TEST (PatternViewLookAndFeelTest, BoxIsSquareWithTwoArrowsThatFadeWhenDisabled)
{
    const auto drawnEnabled = drawBox (true);
    const auto& enabled = drawnEnabled.image;
    const auto disabled = drawBox (false).image;

    // The corners belong to the 1-pixel outline: no rounding.
    for (const auto& corner : { juce::Point<int> (0, 0), juce::Point<int> (96, 0), juce::Point<int> (0, 24), juce::Point<int> (96, 24) })
        EXPECT_EQ (enabled.getPixelAt (corner.x, corner.y), juce::Colours::red) << corner.toString();

    // The arrows sit around the middle of the button area, one above and one below, with a
    // gap between them.
    const int buttonX = drawnEnabled.buttonX, buttonW = 97 - buttonX, h = 25;
    const int centreX = buttonX + buttonW / 2;
    const int upperY = (int) (0.40f * h), lowerY = (int) (0.60f * h), gapY = h / 2;
    EXPECT_EQ (enabled.getPixelAt (centreX, upperY), juce::Colours::black);
    EXPECT_EQ (enabled.getPixelAt (centreX, lowerY), juce::Colours::black);
    EXPECT_EQ (enabled.getPixelAt (centreX, gapY), juce::Colours::white);

    // Disabled: the same arrows at 0.3 of their alpha over the white background.
    const auto faded = disabled.getPixelAt (centreX, upperY);
    EXPECT_NEAR (faded.getBrightness(), 0.7f, 0.03f);
    EXPECT_NEAR (disabled.getPixelAt (centreX, lowerY).getBrightness(), 0.7f, 0.03f);
}
