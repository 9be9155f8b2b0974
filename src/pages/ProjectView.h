#pragma once
// The page behind the "PROJECT" tab. Message thread only.
#include "View.h"

class ProjectView : public View
{
public:
    static constexpr const char* kViewId = "ProjectView";
    static constexpr const char* kTabName = "PROJECT";
    static constexpr int kTabIndex = 0;

    ProjectView();
    ~ProjectView() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectView)
};
