/*
 * Draws the transfer pages' text buttons. coloursFor picks a fill and an outline from the button's
 * state, and drawButtonBackground paints them over the whole bounds. drawButtonText draws the
 * label in the enabled or disabled text colour, using the font from getTextButtonFont, which
 * starts from the version-3 font and lets fontToFitButton adjust it.
 */
#include "TransferPageLookAndFeel.h"

#include "ButtonTextDrawing.h"

TransferPageLookAndFeel::ButtonColours TransferPageLookAndFeel::coloursFor (bool enabled, bool isButtonDown,
                                                                           bool isMouseOverButton)
{
    // The checks run in this order, so a disabled button keeps its disabled colours even while
    // pressed or under the mouse.
    if (! enabled)
        return { juce::Colour (0x4C646464), juce::Colour (0xFF7D7D7D) };
    if (isButtonDown)
        return { juce::Colour (0x80646464), juce::Colour (0x80252525) };
    if (! isMouseOverButton)
        return { juce::Colour (0xFF646464), juce::Colour (0xFF252525) };
    return { juce::Colour (0xCC646464), juce::Colour (0xCC252525) };
}

void TransferPageLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool isMouseOverButton, bool isButtonDown)
{
    // isEnabled() is false also when a parent is disabled.
    const auto shades = coloursFor (button.isEnabled(), isButtonDown, isMouseOverButton);
    g.setColour (shades.fill);
    g.fillRect (button.getLocalBounds());
    // The outline is drawn after the fill so that the fill cannot cover it.
    g.setColour (shades.outline);
    g.drawRect (button.getLocalBounds(), 1);
}

void TransferPageLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colour = juce::Colour (button.isEnabled() ? kEnabledTextColour : kDisabledTextColour);
    // Goes through this class's own getTextButtonFont, so the size adjustment also applies to the
    // text drawn here.
    drawStandardButtonText (g, button, getTextButtonFont (button, button.getHeight()), colour);
}

juce::Font TransferPageLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return fontToFitButton (button, juce::LookAndFeel_V3::getTextButtonFont (button, buttonHeight));
}
