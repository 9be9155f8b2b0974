/*
 * Picks the start folder for the page's file dialogs from the saved preference with two fallbacks,
 * and saves a new choice.
 */
#include "LastUsedFolder.h"

#include "infra/UserFolders.h"
#include "storage/AppPreferences.h"

namespace lastusedfolder
{
juce::File startFolder()
{
    if (const auto last = AppPreferences::patternFolder(); last != juce::File() && last.isDirectory())
        return last;
    if (const auto music = infra::userMusicFolder(); music.isDirectory())
        return music;
    return infra::userProfileFolder();
}

bool remember (const juce::File& folder)
{
    return AppPreferences::setPatternFolder (folder);
}
} // namespace lastusedfolder
