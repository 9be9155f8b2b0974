/*
 * Reproduces the text area of the standard text button. Its side indents come from the font height
 * and half the button's shorter side, and a side joined to a neighbour gets a smaller indent.
 * standardButtonTextWidth gives the area's width, fontToFitButton shrinks a font until the text
 * fits in it, and drawStandardButtonText draws into it.
 */
#include "ButtonTextDrawing.h"

#include <algorithm>

namespace
{
constexpr float kSmallerStep = 0.25f;

int indentOf (const juce::TextButton& button, const juce::Font& font, bool connected)
{
    const int cornerSize = std::min (button.getWidth(), button.getHeight()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // Example: a 100x30 button with a 20 px font: corner 15, font part 12, free side 2+15/2=9,
    // joined side 2+15/4=5.
    return std::min (fontHeight, 2 + cornerSize / (connected ? 4 : 2));
}

int leftIndentOf (const juce::TextButton& button, const juce::Font& font)
{
    return indentOf (button, font, button.isConnectedOnLeft());
}
} // namespace

int standardButtonTextWidth (const juce::TextButton& button, const juce::Font& font)
{
    return button.getWidth() - leftIndentOf (button, font) - indentOf (button, font, button.isConnectedOnRight());
}

juce::Font fontToFitButton (const juce::TextButton& button, juce::Font font)
{
    const auto text = button.getButtonText();
    // The width is worked out anew at each step because the indents shrink with the font; the
    // height never drops below one 0.25 step.
    while (font.getHeight() > kSmallerStep
           && font.getStringWidthFloat (text) > static_cast<float> (standardButtonTextWidth (button, font)))
        font.setHeight (font.getHeight() - kSmallerStep);
    return font;
}

void drawStandardButtonText (juce::Graphics& g,
                             juce::TextButton& button,
                             const juce::Font& font,
                             juce::Colour colour,
                             juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);

    const int height = button.getHeight();
    const int yIndent = std::min (4, juce::roundToInt (static_cast<float> (height) * 0.3f));
    const int leftIndent = leftIndentOf (button, font);
    const int textWidth = standardButtonTextWidth (button, font);

    // A button too narrow for its indents draws no text at all.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(),
                          leftIndent, yIndent, textWidth, height - yIndent * 2,
                          justification, 2);
}
