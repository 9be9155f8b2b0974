#pragma once
// Where the application keeps its own files: the settings folder under the user's
// application-data folder and the temporary folder inside it. Callable from any thread;
// each path is worked out once per process.
#include <juce_core/juce_core.h>

struct AppFolders
{
    /** The name the application reports, or "Quillby Manager" when no application object exists. */
    static juce::String applicationName();

    /** Application data + "KAVRIN" + the application's name. */
    static const juce::File& settingsFolder();

    /** The settings folder + "Temp": transfers in progress and other short-lived files. */
    static const juce::File& temporaryFolder();
};
