#pragma once
// What the main window holds, and the look-and-feel it installs for everything.
#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the application look-and-feel the framework's default, with its typeface. */
void installApplicationLookAndFeel();

/** Creates the window's content component (835 x 410). */
juce::Component* createMainContent();
