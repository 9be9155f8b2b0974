#pragma once
// The one-line status text of the main window, blinking every 250 ms while it is set.
// Message thread only: setMessage, the blink timer and the "FlashingMessage" action broadcast.
#include <juce_events/juce_events.h>

class FlashingMessage : public juce::ActionBroadcaster,
                        private juce::Timer,
                        public juce::DeletedAtShutdown
{
public:
    static constexpr int kBlinkPeriodMs = 250;
    static constexpr const char* kActionMessage = "FlashingMessage";

    ~FlashingMessage() override;

    /** A non-empty text (re)starts the blinking, an empty one stops it; broadcasts either way. */
    void setMessage (const juce::String& text);

    /** The text while the blink phase shows it, otherwise empty. */
    juce::String getVisibleText() const;

    const juce::String& getMessage() const noexcept { return text; }
    bool isBlinkVisible() const noexcept { return blinkVisible; }
    bool isBlinking() const { return isTimerRunning(); }

    JUCE_DECLARE_SINGLETON (FlashingMessage, false)

private:
    FlashingMessage() = default;
    void timerCallback() override;

    juce::String text;
    bool blinkVisible = false;

    JUCE_DECLARE_NON_COPYABLE (FlashingMessage)
};
