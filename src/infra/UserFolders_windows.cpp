#include "UserFolders.h"

namespace infra
{
namespace
{
    // The shell sets these for every process of the user; asking them first lets a test
    // (or a portable set-up) point the program elsewhere, as HOME does on Linux.
    juce::File fromEnvironment (const char* name, juce::File::SpecialLocationType fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
        if (juce::File::isAbsolutePath (value))
            return juce::File (value);
        return juce::File::getSpecialLocation (fallback);
    }
} // namespace

juce::File userProfileFolder()
{
    return fromEnvironment ("USERPROFILE", juce::File::userHomeDirectory);
}

juce::File userMusicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

juce::File roamingAppDataFolder()
{
    return fromEnvironment ("APPDATA", juce::File::userApplicationDataDirectory);
}
} // namespace infra
