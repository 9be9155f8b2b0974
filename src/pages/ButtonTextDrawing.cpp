#include "ButtonTextDrawing.h"

#include <algorithm>

void drawStandardButtonText (juce::Graphics& g,
                             juce::TextButton& button,
                             const juce::Font& font,
                             juce::Colour colour,
                             juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);

    const int width = button.getWidth();
    const int height = button.getHeight();
    const int yIndent = std::min (4, juce::roundToInt (static_cast<float> (height) * 0.3f));
    const int cornerSize = std::min (width, height) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = width - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(),
                          leftIndent, yIndent, textWidth, height - yIndent * 2,
                          justification, 2);
}
