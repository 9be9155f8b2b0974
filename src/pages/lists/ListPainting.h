#pragma once
// How every item list paints its rows and cells: drawing into the Graphics it is given,
// which the lists do from their paint callbacks on the message thread.
#include <juce_gui_basics/juce_gui_basics.h>

struct ListPainting
{
    /** Light blue behind a selected row; nothing behind the others. */
    static void paintRowBackground (juce::Graphics& g, int width, int height, bool selected);

    /** The text left-aligned and centred vertically, 2 pixels in and 4 pixels narrower
        than the cell, with an ellipsis when it does not fit; then a faint 1-pixel line
        along the cell's right edge. */
    static void paintCell (juce::Graphics& g, const juce::String& text, int width, int height, juce::Colour textColour);

    static juce::Colour selectedRowColour() { return juce::Colour (0xFFADD8E6); }
    static juce::Colour normalTextColour() { return juce::Colours::black; }
    static juce::Colour faintColour() { return juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x33)); }
};
