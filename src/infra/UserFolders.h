#pragma once
// The user's folders: the profile folder (home) and the roaming application-data folder
// where settings live. One file per platform (UserFolders_generic.cpp: the framework's; UserFolders_windows.cpp).
// Any thread.
#include <juce_core/juce_core.h>

namespace infra
{
/** The user's home: $HOME on Linux, the profile folder (%USERPROFILE%) on Windows. */
juce::File userProfileFolder();
/** The user's music folder ($XDG_MUSIC_DIR or ~/Music on Linux, the Music library on Windows);
    it may not exist. */
juce::File userMusicFolder();
/** Settings that follow the user: ~/.config ($XDG_CONFIG_HOME) on Linux, %APPDATA% on Windows. */
juce::File roamingAppDataFolder();
} // namespace infra
