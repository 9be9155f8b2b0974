#pragma once
// Moving a file to the desktop's trash, from where the user can restore it: the
// freedesktop.org trash on Linux ($XDG_DATA_HOME/Trash, ~/.local/share/Trash without the
// variable: the file under files/, its original path and deletion time in
// info/NAME.trashinfo), the recycle bin on Windows, the framework's call elsewhere.
// Any thread.
#include <juce_core/juce_core.h>

namespace infra
{
struct TrashResult
{
    bool moved = false;
    /** Why the trash could not take the file (naming the folder); empty when it did. */
    juce::String problem;
};

/** Moves the file to the trash; on failure the file stays where it was. */
TrashResult moveToDesktopTrash (const juce::File& file);

/** The trash folder used on this system ($XDG_DATA_HOME/Trash); empty where the
    platform keeps its own (Windows, macOS). */
juce::File desktopTrashFolder();
} // namespace infra
