#pragma once
// The program's pictures, read from the "Resource" folder beside the executable.
// Message thread only (the framework's image cache is shared with painting).
#include <juce_gui_basics/juce_gui_basics.h>

/** The folder that holds the pictures: "Resource" beside the executable. With a debugger
    attached (a developer's build tree) the nearest ancestor folder of the executable that
    contains a "Resource" folder is used, falling back to the one beside the executable. */
juce::File findResourceFolder (const juce::File& executable, bool debuggerAttached);

/** The folder findResourceFolder gives for the running executable. */
juce::File getResourceFolder();

/** The PNG picture fileName in folder, through the framework's image cache; an invalid image
    when the file is missing or its extension is not ".png" (in any letter case). */
juce::Image loadImageFromFolder (const juce::File& folder, const juce::String& fileName);

/** loadImageFromFolder (getResourceFolder(), fileName). */
juce::Image loadResourceImage (const juce::String& fileName);
