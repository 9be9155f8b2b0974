#pragma once
// The larger pattern preview: a window of its own that the user can resize, showing the
// same state as the page's preview. Owned by PatternDataComponent, which opens it on a
// click on the preview; closing only hides it. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "PatternPreviewComponent.h"

class PatternPreviewWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Pattern Preview";
    static constexpr int kStartWidth = 900;
    static constexpr int kStartHeight = 480;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 200;

    /** Borrows the state; 'refresh' is what the refresh mark does. */
    PatternPreviewWindow (PatternPreviewState& state, std::function<void()> refresh);

    PatternPreviewComponent& getPreview() noexcept { return *preview; }
    void closeButtonPressed() override;

private:
    PatternPreviewComponent* preview;   // owned by the window as its content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternPreviewWindow)
};
