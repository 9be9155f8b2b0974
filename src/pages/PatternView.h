/*
 * Declares the page for the third tab (index 2), which paints the page frame, takes every key and
 * clears the flashing message when it becomes current.
 */
#pragma once
// The page behind the "PATTERN" tab. Message thread only.
#include "View.h"

class PatternView : public View
{
public:
    static constexpr const char* kViewId = "PatternView";
    static constexpr const char* kTabName = "PATTERN";
    static constexpr int kTabIndex = 2;

    PatternView();
    ~PatternView() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternView)
};
