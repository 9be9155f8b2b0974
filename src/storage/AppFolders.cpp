/*
 * Works out the settings and temporary folders once per process, each in a function-local static.
 * A tool's own temporary folder name must be stored before the temporary folder is first asked
 * for.
 */
#include "AppFolders.h"

#include "infra/UserFolders.h"

#include <juce_events/juce_events.h>

namespace
{
    juce::String& ownTemporaryFolderName()
    {
        // A function-local static exists from its first use, so it is ready even for a call made
        // before main.
        static juce::String name;
        return name;
    }
} // namespace

juce::String AppFolders::applicationName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return "Quillby Manager";
}

const juce::File& AppFolders::settingsFolder()
{
    static const juce::File folder = infra::roamingAppDataFolder()
                                         .getChildFile ("KAVRIN")
                                         .getChildFile (applicationName());
    return folder;
}

const juce::File& AppFolders::temporaryFolder()
{
    static const juce::File folder = [] {
        const auto shared = settingsFolder().getChildFile ("Temp");
        const auto& own = ownTemporaryFolderName();
        // The name is read only on this first call. With the name "sim" the folder is
        // Temp/sim-<uuid>, a new one for each process.
        return own.isEmpty() ? shared : shared.getChildFile (own + "-" + juce::Uuid().toString());
    }();
    return folder;
}

void AppFolders::useOwnTemporaryFolder (const juce::String& name)
{
    ownTemporaryFolderName() = name;
}
