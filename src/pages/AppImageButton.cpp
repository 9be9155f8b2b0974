/*
 * Draws one picture as a button, picking at each paint the version that matches the display's
 * physical pixel scale. The picture is fitted into the button and centred, with opacity chosen by
 * pressed and mouse-over state.
 */
#include "AppImageButton.h"

#include "ResourceImage.h"

AppImageButton::AppImageButton (const juce::String& name, const juce::String& imageFileName)
    : juce::ImageButton (name),
      picture (imageFileName)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    // The base class gets the version at scale 1 with the same opacities and overlay.
    const auto& image = picture.forScale (1.0f);
    const juce::Colour overlay (kOverlay);
    setImages (false, true, true,
               image, kNormalOpacity, overlay,
               image, kOverOpacity, overlay,
               image, kDownOpacity, overlay,
               0.0f);
}

void AppImageButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The framework's image button, but for the version of the picture it draws.
    auto image = picture.forScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! image.isValid())
        return;
    // A disabled button draws at normal opacity.
    if (! isEnabled())
        shouldDrawButtonAsHighlighted = shouldDrawButtonAsDown = false;

    const auto opacity = shouldDrawButtonAsDown ? kDownOpacity : shouldDrawButtonAsHighlighted ? kOverOpacity : kNormalOpacity;
    // The picture's size is scaled to fit with proportions kept and centred. For example, a 20x20
    // picture in a 30x24 button becomes 24x24 at (3, 0).
    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (juce::Rectangle<int> (picture.getWidth(), picture.getHeight()), getLocalBounds());
    // Restores the resampling quality once the button is drawn.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    getLookAndFeel().drawImageButton (g, &image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      juce::Colour (kOverlay), opacity, *this);
}
