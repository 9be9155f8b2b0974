#pragma once
// A button that shows one of the program's pictures, lighter under the mouse and fainter
// while pressed, from the picture's larger version where the window is drawn larger.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include "ResourceImage.h"

class AppImageButton : public juce::ImageButton
{
public:
    /** A missing picture leaves the button blank; it is not an error. */
    AppImageButton (const juce::String& name, const juce::String& imageFileName);

    static constexpr float kNormalOpacity = 1.0f;
    static constexpr float kOverOpacity = 0.8f;
    static constexpr float kDownOpacity = 0.5f;
    static constexpr juce::uint32 kOverlay = 0x0FFFFFFF;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ResourcePicture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppImageButton)
};
