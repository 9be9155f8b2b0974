#pragma once
// The page behind the "PATTERN" tab: a frame around the PatternDataComponent, the once-a-second
// question for the device's current pattern while the page shows and a device is connected,
// and the drag-and-drop container that hands a converted MIDI file to the operating system.
// Owns its look-and-feel and its component. Message thread only.
#include <memory>

#include "PatternDataComponent.h"
#include "PatternViewLookAndFeel.h"
#include "pages/View.h"

class PatternView : public View,
                    public juce::DragAndDropContainer,
                    private juce::Timer
{
public:
    static constexpr const char* kViewId = "PatternView";
    static constexpr const char* kTabName = "PATTERN";
    static constexpr int kTabIndex = 2;
    static constexpr int kBorder = 40;

    PatternView();
    ~PatternView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;

    PatternDataComponent& getDataComponent() noexcept { return *dataComponent; }

private:
    void timerCallback() override;

    // Declared first: the component uses it until it is gone.
    PatternViewLookAndFeel lookAndFeel;
    std::unique_ptr<PatternDataComponent> dataComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternView)
};
