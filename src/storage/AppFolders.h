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

    /** The settings folder + "Temp": transfers in progress and other short-lived files.
        A process that chose its own (below) gets a folder of its own inside it. */
    static const juce::File& temporaryFolder();

    /** For tools that run beside the application: their temporary files go into
        "Temp" + "/" + name + "-" + a random id, so that neither deletes nor overwrites the
        other's import in progress. Call before the first use of temporaryFolder(). */
    static void useOwnTemporaryFolder (const juce::String& name);
};
