#include "WindowScale.h"

#include "DesktopScale.h"
#include "storage/AppPreferences.h"

#include <algorithm>
#include <vector>

namespace windowscale
{
int offeredChoice (int percent)
{
    return std::find (kChoices.begin(), kChoices.end(), percent) != kChoices.end() ? percent : kAutomatic;
}

double scaleFor (int choicePercent, double displayScale, std::optional<double> desktopTextScale)
{
    if (const int offered = offeredChoice (choicePercent); offered != kAutomatic)
        return offered / 100.0;
    // The framework follows a desktop's whole-number factor by itself; Xft.dpi also carries
    // the fractional ones (120 for 125 %, 144 for 150 %).
    return std::max ({ 1.0, displayScale, desktopTextScale.value_or (1.0) });
}

float globalFactorFor (double scale, double displayScale)
{
    return static_cast<float> (scale / (displayScale > 0.0 ? displayScale : 1.0));
}

double displayScaleOf (const juce::Component* window)
{
    if (window != nullptr)
        if (auto* peer = window->getPeer())
            return peer->getPlatformScaleFactor();

    auto& desktop = juce::Desktop::getInstance();
    if (auto* display = desktop.getDisplays().getPrimaryDisplay())
        return display->scale / desktop.getGlobalScaleFactor();
    return 1.0;
}

void apply (int choicePercent, const juce::Component* window)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& desktop = juce::Desktop::getInstance();
    const auto displayScale = displayScaleOf (window);
    const auto scale = scaleFor (choicePercent, displayScale, desktopscale::textScale());
    const auto oldFactor = desktop.getGlobalScaleFactor();
    const auto newFactor = globalFactorFor (scale, displayScale);
    if (juce::approximatelyEqual (oldFactor, newFactor))
        return;

    // The framework keeps a window's pixels on the screen and changes its size in the pages'
    // coordinates; the windows keep their size instead and grow about their centres.
    struct Placed
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Rectangle<int> bounds;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            placed.push_back ({ c, c->getBounds() });

    desktop.setGlobalScaleFactor (newFactor);

    for (const auto& p : placed)
        if (p.window != nullptr)
            p.window->setBounds (p.bounds.withCentre ((p.bounds.getCentre().toFloat() * (oldFactor / newFactor)).roundToInt()));
}

void applyStoredChoice (const juce::Component* window)
{
    apply (AppPreferences::windowScalePercent(), window);
}
} // namespace windowscale
