#pragma once
// Whether the program can reach the graphical display it would open its window on. The
// window cannot be built without one, so the program asks before anything else starts.
// One implementation per platform (GraphicalDisplay_<platform>.cpp). Any thread.
#include <juce_core/juce_core.h>

namespace app
{
/** Ok when the display the framework will use can be opened; otherwise the one line to
    tell the user, naming the display that was tried. Opens and closes a connection. */
juce::Result checkGraphicalDisplay();
} // namespace app
