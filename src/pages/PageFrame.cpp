#include "PageFrame.h"

namespace
{
// Tabs are 100 pixels wide; the opening leaves the tab's own side lines standing.
constexpr int kTabWidth = 100;
constexpr int kOpeningWidth = kTabWidth - 2;
} // namespace

void paintPageFrame (juce::Graphics& g, const juce::Component& page, int tabIndex)
{
    g.fillAll (PageColours::background);
    g.setColour (PageColours::frame);
    g.drawRect (page.getLocalBounds(), 1);
    g.setColour (PageColours::background);
    g.fillRect (tabIndex * kTabWidth + 1, 0, kOpeningWidth, 1);
}
