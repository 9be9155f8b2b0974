/*
 * Paints a glass sphere as wide as the component, in onColour or offColour depending on isOn.
 */
#include "Led.h"

Led::Led (const juce::String& name) : juce::Component (name) {}

void Led::paint (juce::Graphics& g)
{
    juce::LookAndFeel_V2::drawGlassSphere (g, 0.0f, 0.0f, static_cast<float> (getWidth()),
                                           isOn ? onColour : offColour, 0.5f);
}
