#pragma once
// The background every page paints: a light fill, a thin blue frame, and an opening in the
// frame's top line under the page's own tab so that tab and page form one shape.
// Message thread only (called from paint).
#include <juce_gui_basics/juce_gui_basics.h>

namespace PageColours
{
const juce::Colour background (0xFFC8C8C8);
const juce::Colour frame (0xFF007DE1);
} // namespace PageColours

/** tabIndex is the page's position in the tab bar (0 for the first tab). */
void paintPageFrame (juce::Graphics& g, const juce::Component& page, int tabIndex);
