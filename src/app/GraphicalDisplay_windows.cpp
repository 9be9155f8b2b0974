#include "GraphicalDisplay.h"

#include <windows.h>

#include "AppInfo.h"

namespace app
{
juce::Result checkGraphicalDisplay()
{
    // A service or a session without a desktop has no window station to draw on: the
    // desktop's window is missing there.
    if (::GetDesktopWindow() != nullptr && ::GetSystemMetrics (SM_CXSCREEN) > 0)
        return juce::Result::ok();
    return juce::Result::fail (juce::String (kApplicationName) + " needs a graphical display, but this session has no desktop.");
}
} // namespace app
