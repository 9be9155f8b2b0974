#pragma once
// Where the pattern page's save and open dialogs start: the folder the user chose a file
// in last (remembered in the user's preferences), else the user's Music folder, else home.
// Message thread only (the dialogs').
#include <juce_core/juce_core.h>

namespace lastusedfolder
{
/** The remembered folder while it still exists; else Music when it exists; else home. */
juce::File startFolder();

/** Remembers the folder for the next dialog (written at once); false when the setting
    cannot be written. */
bool remember (const juce::File& folder);
} // namespace lastusedfolder
