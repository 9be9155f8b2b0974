/*
 * Paints the progress bar as a flat fill overlaid with slanted stripes. The stripes' offset comes
 * from the millisecond counter, and a timer repaints the bar only while it is shown.
 */
#include "PatternDataComponent.h"

namespace
{
/** The stripes are a lighter shade of the bar. */
const juce::Colour kStripeColour = juce::Colours::white.withAlpha (0.35f);
} // namespace

PatternDataComponent::ConvertingBar::ConvertingBar()
{
    // Clicks pass through to the page beneath.
    setInterceptsMouseClicks (false, false);
}

void PatternDataComponent::ConvertingBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (kColour));
    if (h <= 0)
        return;

    const int period = 2 * h;
    // The offset grows one pixel per kPixelPeriodMs and wraps at one period: with h = 8 the period
    // is 16, and at a counter of 300 ms the offset is 20 % 16 = 4.
    const auto shift = (int) ((juce::Time::getMillisecondCounter() / (juce::uint32) kPixelPeriodMs) % (juce::uint32) period);

    juce::Path stripes;
    for (int x = shift - period; x < w + period; x += period)
        stripes.addQuadrilateral ((float) x, 0.0f, (float) (x + h), 0.0f, (float) x, (float) h, (float) (x - h), (float) h);
    g.setColour (kStripeColour);
    g.fillPath (stripes);
}

void PatternDataComponent::ConvertingBar::visibilityChanged()
{
    // Only a visible bar moves.
    if (isVisible())
        startTimer (kPixelPeriodMs);
    else
        stopTimer();
}

void PatternDataComponent::ConvertingBar::timerCallback()
{
    repaint();
}
