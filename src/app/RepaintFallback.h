#pragma once
// Keeps a window repainting where the display sends no vertical-blank signal. JUCE's
// Windows windows collect repaints and hand them to the system on each vertical blank of
// their monitor; a monitor without a DXGI output (Wine on a virtual X server, some remote
// sessions) never has one, and the window would keep its first picture. While no blank has
// come for a while, a timer flushes the pending repaints itself. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace app
{
class RepaintFallback : private juce::ComponentPeer::VBlankListener, private juce::Timer
{
public:
    explicit RepaintFallback (juce::Component& window);
    ~RepaintFallback() override;

private:
    void onVBlank() override;
    void timerCallback() override;

    juce::Component& window;
    juce::ComponentPeer* listenedPeer = nullptr;
    double lastBlankMs = 0.0;
};
} // namespace app
