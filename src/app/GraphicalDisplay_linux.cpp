#include "GraphicalDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "AppInfo.h"

namespace app
{
namespace
{
    // The framework falls back to this display when DISPLAY is not set; the check tries
    // exactly what the window would.
    constexpr const char* kFallbackDisplay = ":0.0";
} // namespace

juce::Result checkGraphicalDisplay()
{
    const auto* variable = std::getenv ("DISPLAY");
    const bool isSet = variable != nullptr && *variable != 0;
    const juce::String name (isSet ? variable : kFallbackDisplay);

    if (auto* display = XOpenDisplay (name.toRawUTF8()))
    {
        XCloseDisplay (display);
        return juce::Result::ok();
    }
    return juce::Result::fail (juce::String (kApplicationName) + " needs a graphical display, but cannot open the X display \""
                               + name + "\"" + (isSet ? juce::String() : " (DISPLAY is not set)") + ".");
}
} // namespace app
