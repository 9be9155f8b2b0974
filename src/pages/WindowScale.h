#pragma once
// The scale the windows are drawn at: the user's choice on the ABOUT page, or the desktop's
// own. The window keeps its size in the pages' coordinates (835 x 410); the framework's
// global scale factor makes up what the platform's display scale does not give by itself.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace windowscale
{
/** "Automatic": the desktop's scale. */
constexpr int kAutomatic = 0;
/** What the ABOUT page offers, in percent, "Automatic" first. */
constexpr std::array<int, 5> kChoices { kAutomatic, 100, 125, 150, 200 };

/** The choice as offered: percent itself when it is one of kChoices, kAutomatic otherwise. */
int offeredChoice (int percent);

/** The factor the windows are drawn at for a choice. A fixed choice is itself. Automatic is
    the desktop's: the larger of the display's own scale and the text scale the desktop
    sets (Xft.dpi), never below 1 (the pages are drawn for 100 % and no smaller). */
double scaleFor (int choicePercent, double displayScale, std::optional<double> desktopTextScale);

/** The framework's global scale factor that draws at scale on a display the platform
    already scales by displayScale. */
float globalFactorFor (double scale, double displayScale);

/** The display scale the platform gives window by itself (without the global factor): its
    peer's, or the primary display's while it has none. */
double displayScaleOf (const juce::Component* window);

/** Sets the global scale factor for the choice, the display scale of window (may be null)
    and the desktop's text scale as it is now. */
void apply (int choicePercent, const juce::Component* window);

/** apply() with the choice stored in the user's preferences. */
void applyStoredChoice (const juce::Component* window);
} // namespace windowscale
