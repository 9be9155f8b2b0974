#pragma once
// A round glass lamp, lit or dark. The owner sets the colours and isOn and repaints.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class Led : public juce::Component
{
public:
    explicit Led (const juce::String& name);

    void paint (juce::Graphics& g) override;

    bool isOn = false;
    juce::Colour onColour { 0xFFFF0000 };
    juce::Colour offColour { 0xFF450000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Led)
};
