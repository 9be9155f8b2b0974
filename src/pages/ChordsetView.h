#pragma once
// The page behind the "CHORDSET" tab. Message thread only.
#include "View.h"

class ChordsetView : public View
{
public:
    static constexpr const char* kViewId = "ChordsetView";
    static constexpr const char* kTabName = "CHORDSET";
    static constexpr int kTabIndex = 1;

    ChordsetView();
    ~ChordsetView() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordsetView)
};
