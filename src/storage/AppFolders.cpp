#include "AppFolders.h"

#include <juce_events/juce_events.h>

juce::String AppFolders::applicationName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return "Quillby Manager";
}

const juce::File& AppFolders::settingsFolder()
{
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                         .getChildFile ("KAVRIN")
                                         .getChildFile (applicationName());
    return folder;
}

const juce::File& AppFolders::temporaryFolder()
{
    static const juce::File folder = settingsFolder().getChildFile ("Temp");
    return folder;
}
