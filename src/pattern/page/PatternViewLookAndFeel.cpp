/*
 * Draws the pattern page's length boxes as a filled rectangle with a one-pixel outline and two
 * stacked triangles in the button area, dimmed when the box is disabled. It also gives their popup
 * lists a fixed-height font.
 */
#include "PatternViewLookAndFeel.h"

void PatternViewLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool /*isButtonDown*/,
                                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    // No focus outline: the boxes take no part in keyboard navigation on this page.
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    auto arrowColour = box.findColour (juce::ComboBox::arrowColourId);
    // The arrows keep their colour but only 30% of its alpha, so a disabled box shows faded arrows
    // while its background and outline stay unchanged.
    if (! box.isEnabled())
        arrowColour = arrowColour.withMultipliedAlpha (kDisabledArrowAlpha);
    g.setColour (arrowColour);
    g.fillPath (makeArrows ((float) buttonX, (float) buttonY, (float) buttonW, (float) buttonH));
}

juce::Font PatternViewLookAndFeel::getPopupMenuFont()
{
    return juce::Font (kPopupMenuFontHeight);
}

juce::Path PatternViewLookAndFeel::makeArrows (float x, float y, float w, float h)
{
    juce::Path arrows;
    // For a 20 by 20 button at (0, 0), the up triangle has its tip at (10, 5) and its base from x
    // 6 to 14 at y 9. The down triangle mirrors it from y 11 to 15, leaving a gap around the
    // middle.
    arrows.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    return arrows;
}
