#pragma once
// Text placement of a text button the way the framework's standard text button places it,
// shared by the look-and-feels that only change the font, the colour or the justification.
// Message thread only (called from paint).
#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the button's text fitted into the framework's standard text area: indents from the
    font height and the button's corner size, at most two lines, minimum horizontal scale 0. */
void drawStandardButtonText (juce::Graphics& g,
                             juce::TextButton& button,
                             const juce::Font& font,
                             juce::Colour colour,
                             juce::Justification justification = juce::Justification::centred);

/** The width of the framework's standard text area of button for text in font. */
int standardButtonTextWidth (const juce::TextButton& button, const juce::Font& font);

/** font, made smaller where the button's text would not fit on one line into the standard
    text area: the look-and-feel's typeface is not on every platform, and the one standing in
    for it may be wider. */
juce::Font fontToFitButton (const juce::TextButton& button, juce::Font font);
