#include "PatternView.h"

#include "FlashingMessage.h"
#include "PageFrame.h"

PatternView::PatternView() : View (juce::Identifier (kViewId)) {}

PatternView::~PatternView() = default;

void PatternView::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kTabIndex);
}

bool PatternView::keyPressed (const juce::KeyPress&)
{
    // Keys end at the page; none travels on to the window.
    return true;
}

void PatternView::onTransitioned (bool isNowCurrent)
{
    isCurrent = isNowCurrent;
    // A message about another page's trouble does not belong on this one.
    if (isNowCurrent)
        FlashingMessage::getInstance()->setMessage ({});
}
