#include "ChordsetView.h"

#include "FlashingMessage.h"
#include "PageFrame.h"

ChordsetView::ChordsetView() : View (juce::Identifier (kViewId)) {}

ChordsetView::~ChordsetView() = default;

void ChordsetView::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kTabIndex);
}

bool ChordsetView::keyPressed (const juce::KeyPress&)
{
    // Keys end at the page; none travels on to the window.
    return true;
}

void ChordsetView::onTransitioned (bool isNowCurrent)
{
    isCurrent = isNowCurrent;
    // A message about another page's trouble does not belong on this one.
    if (isNowCurrent)
        FlashingMessage::getInstance()->setMessage ({});
}
