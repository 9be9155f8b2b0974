#include "PatternView.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "protocol/DataTypes.h"
#include "protocol/ResultCodes.h"
#include "pages/FlashingMessage.h"
#include "pages/PageFrame.h"
#include "pages/PageKeys.h"
#include "pages/PageTimings.h"

PatternView::PatternView()
    : View (juce::Identifier (kViewId)),
      dataComponent (std::make_unique<PatternDataComponent>())
{
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (dataComponent.get());
    HidSequenceManager::getInstance()->addListener (dataComponent.get());
    dataComponent->refresh();
    startTimer (PageTimings::current().infoPollMs);
}

PatternView::~PatternView()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void PatternView::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kTabIndex);
}

void PatternView::resized()
{
    dataComponent->setBounds (getLocalBounds().reduced (kBorder));
}

bool PatternView::keyPressed (const juce::KeyPress& key)
{
    // Keys end at the page, but for the page switcher's: none travels on to the window.
    return pagekeys::switchDirection (key) == 0;
}

void PatternView::onTransitioned (bool isNowCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    isCurrent = isNowCurrent;
    if (isNowCurrent)
    {
        // A message about another page's trouble does not belong on this one.
        FlashingMessage::getInstance()->setMessage ({});
        dataComponent->refresh();
        return;
    }

    // A pattern request still waiting belongs to this page; the next page has its own.
    auto& requestor = HidSequenceManager::getInstance()->getRequestor();
    const auto waiting = requestor.getReservedDataType();
    if (waiting < datatype::kGetPatternInfo || waiting > datatype::kExportPatternData)
        return;
    requestor.clearReservation();
    if (waiting == datatype::kImportPatternData)
        dataComponent->conversionAbandoned();
}

void PatternView::timerCallback()
{
    auto* requests = HidSequenceManager::getInstance();
    if (isShowing() && requests->isConnected())
        requests->requestGetPatternInfo();
}
