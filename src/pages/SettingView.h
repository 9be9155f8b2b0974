#pragma once
// The page behind the "ABOUT" tab. Message thread only.
#include "View.h"

class SettingView : public View
{
public:
    static constexpr const char* kViewId = "SettingView";
    static constexpr const char* kTabName = "ABOUT";
    static constexpr int kTabIndex = 3;

    SettingView();
    ~SettingView() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingView)
};
