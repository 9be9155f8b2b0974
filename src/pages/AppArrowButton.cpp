/*
 * Builds one filled arrow in a unit square when constructed, rotated about the square's centre,
 * and stretches a copy of it at each paint over the button less three pixels. The fill colour
 * depends on state: the given colour, a lower alpha under the mouse, and a lower one still when
 * disabled.
 */
#include "AppArrowButton.h"

AppArrowButton::AppArrowButton (const juce::String& name, float rotationInTurns, juce::Colour arrowColour)
    : juce::Button (name), colour (arrowColour)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    // Head from (0.5, 0) down to (0.5, 1) with its tip at (1, 0.5), plus a shaft from x 0 to 0.5;
    // unrotated, it points right.
    arrow.addTriangle (0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f);
    arrow.addRectangle (0.0f, 0.25f, 0.5f, 0.5f);
    arrow.setUsingNonZeroWinding (true);
    // Turns become radians about (0.5, 0.5), so 0.5 turns is pi and the arrow stays in the unit
    // square.
    arrow.applyTransform (juce::AffineTransform::rotation (rotationInTurns * juce::MathConstants<float>::twoPi,
                                                           0.5f, 0.5f));
}

juce::Colour AppArrowButton::getArrowColour (bool isMouseOverButton) const
{
    if (! isEnabled())
        return colour.withAlpha (kDisabledAlpha);
    if (isMouseOverButton)
        return colour.withAlpha (kOverAlpha);
    return colour;
}

void AppArrowButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const float offset = isButtonDown ? 0.5f : 0.0f;
    const juce::Rectangle<float> area (offset, offset,
                                       static_cast<float> (getWidth() - 3),
                                       static_cast<float> (getHeight() - 3));
    // Buttons 3 px or less in either direction draw nothing.
    if (area.isEmpty())
        return;

    auto shape = arrow;
    // Proportions are not kept, so the arrow fills the whole area.
    shape.applyTransform (shape.getTransformToScaleToFit (area, false));
    g.setColour (getArrowColour (isMouseOverButton));
    g.fillPath (shape);
}
