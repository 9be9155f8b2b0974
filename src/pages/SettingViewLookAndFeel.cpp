/*
 * Draws the ABOUT page's buttons as a square-cornered rectangle filled with a vertical gradient,
 * with an inner white highlight and a dark outline. Colours shift with focus, enabled state, hover
 * and press, and the text is black, left-aligned, in a font shrunk to fit.
 */
#include "SettingViewLookAndFeel.h"

#include "ButtonTextDrawing.h"

void SettingViewLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                   bool isHighlighted, bool isDown)
{
    // Focused buttons are more saturated (×1.3 against ×0.9), and disabled ones are drawn at lower
    // alpha (0.5 against 0.9).
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
    if (isDown || isHighlighted)
        base = base.contrasting (isDown ? 0.2f : 0.1f);

    // One pixel comes off each size so the 1-pixel stroke at the 0.5 offset stays inside the
    // button. A button 1 pixel or less wide or high draws nothing.
    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;

    juce::Path outline;
    outline.addRectangle (0.5f, 0.5f, width, height);

    const auto brightness = base.getBrightness();
    const auto alpha = base.getFloatAlpha();
    // The gradient runs to the button's full height, one pixel past the outline.
    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.2f), 0.0f, base.darker (0.25f), (float) button.getHeight()));
    g.fillPath (outline);

    // Inner highlight: the outline nudged down and squeezed so it lies just inside the top edge.
    g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
    const auto fullHeight = (float) button.getHeight();
    // E.g. for a 30-pixel-high button, the outline moves down 1 pixel and is scaled by (30 − 1.6)
    // / 30 ≈ 0.947.
    g.strokePath (outline, juce::PathStrokeType (1.0f),
                  juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (fullHeight - 1.6f) / fullHeight));

    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void SettingViewLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawStandardButtonText (g, button, getTextButtonFont (button, button.getHeight()), juce::Colours::black,
                            juce::Justification::centredLeft);
}

juce::Font SettingViewLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return fontToFitButton (button, juce::LookAndFeel_V3::getTextButtonFont (button, buttonHeight));
}
