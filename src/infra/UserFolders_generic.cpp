/*
 * Answers each user folder with the framework's special location, without reading environment
 * variables itself.
 */
#include "UserFolders.h"

namespace infra
{
juce::File userProfileFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File userMusicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

juce::File roamingAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
} // namespace infra
