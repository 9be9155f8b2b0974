#include "SettingView.h"

#include "FlashingMessage.h"
#include "PageFrame.h"

SettingView::SettingView() : View (juce::Identifier (kViewId)) {}

SettingView::~SettingView() = default;

void SettingView::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kTabIndex);
}

bool SettingView::keyPressed (const juce::KeyPress&)
{
    // Keys end at the page; none travels on to the window.
    return true;
}

void SettingView::onTransitioned (bool isNowCurrent)
{
    isCurrent = isNowCurrent;
    // A message about another page's trouble does not belong on this one.
    if (isNowCurrent)
        FlashingMessage::getInstance()->setMessage ({});
}
