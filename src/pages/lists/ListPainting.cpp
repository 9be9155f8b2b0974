#include "ListPainting.h"

#include "storage/ItemNames.h"

void ListPainting::paintRowBackground (juce::Graphics& g, int width, int height, bool selected)
{
    if (! selected)
        return;
    g.setColour (selectedRowColour());
    g.fillRect (0, 0, width, height);
}

void ListPainting::paintCell (juce::Graphics& g, const juce::String& text, int width, int height, juce::Colour textColour)
{
    g.setColour (textColour);
    // Names come from the device and from files: shown only in their safe form.
    g.drawText (ItemNames::displayText (text), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    g.setColour (faintColour());
    g.fillRect (width - 1, 0, 1, height);
}
