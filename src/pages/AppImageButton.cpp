#include "AppImageButton.h"

#include "ResourceImage.h"

AppImageButton::AppImageButton (const juce::String& name, const juce::String& imageFileName)
    : juce::ImageButton (name)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    const auto image = loadResourceImage (imageFileName);
    const juce::Colour overlay (kOverlay);
    setImages (false, true, true,
               image, kNormalOpacity, overlay,
               image, kOverOpacity, overlay,
               image, kDownOpacity, overlay,
               0.0f);
}
