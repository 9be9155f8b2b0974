#include "ProjectView.h"

#include "FlashingMessage.h"
#include "PageFrame.h"

ProjectView::ProjectView() : View (juce::Identifier (kViewId)) {}

ProjectView::~ProjectView() = default;

void ProjectView::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kTabIndex);
}

bool ProjectView::keyPressed (const juce::KeyPress&)
{
    // Keys end at the page; none travels on to the window.
    return true;
}

void ProjectView::onTransitioned (bool isNowCurrent)
{
    isCurrent = isNowCurrent;
    // A message about another page's trouble does not belong on this one.
    if (isNowCurrent)
        FlashingMessage::getInstance()->setMessage ({});
}
