/*
 * Holds the singleton's text and flips its visibility on each timer tick; every change broadcasts
 * kActionMessage so that listeners read getVisibleText() again.
 */
#include "FlashingMessage.h"

JUCE_IMPLEMENT_SINGLETON (FlashingMessage)

FlashingMessage::~FlashingMessage()
{
    stopTimer();
    clearSingletonInstance();
}

void FlashingMessage::setMessage (const juce::String& newText)
{
    // blinkVisible is not reset here, so a new message may start in either phase.
    if (newText.isNotEmpty())
        startTimer (kBlinkPeriodMs);
    else
        stopTimer();

    text = newText;
    sendActionMessage (kActionMessage);
}

juce::String FlashingMessage::getVisibleText() const
{
    return blinkVisible ? text : juce::String();
}

void FlashingMessage::timerCallback()
{
    blinkVisible = ! blinkVisible;
    sendActionMessage (kActionMessage);
}
