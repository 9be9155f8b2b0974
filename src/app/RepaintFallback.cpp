#include "RepaintFallback.h"

namespace app
{
namespace
{
    // About one frame at 60 Hz; blanks closer together than the limit leave the window alone.
    constexpr int kFlushIntervalMs = 16;
    constexpr double kNoBlankForMs = 100.0;
} // namespace

RepaintFallback::RepaintFallback (juce::Component& w) : window (w)
{
    JUCE_ASSERT_MESSAGE_THREAD
    lastBlankMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (kFlushIntervalMs);
}

RepaintFallback::~RepaintFallback()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
    if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer (listenedPeer))
        listenedPeer->removeVBlankListener (this);
}

void RepaintFallback::onVBlank()
{
    lastBlankMs = juce::Time::getMillisecondCounterHiRes();
}

void RepaintFallback::timerCallback()
{
    auto* peer = window.getPeer();
    if (peer != listenedPeer)
    {
        // The window got a new peer (or its first): listen to that one's blanks.
        if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer (listenedPeer))
            listenedPeer->removeVBlankListener (this);
        listenedPeer = peer;
        if (peer != nullptr)
            peer->addVBlankListener (this);
    }
    if (peer != nullptr && juce::Time::getMillisecondCounterHiRes() - lastBlankMs > kNoBlankForMs)
        peer->performAnyPendingRepaintsNow();
}
} // namespace app
