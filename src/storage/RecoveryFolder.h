#pragma once
// Copies of the device's items kept just before they were deleted, so that a delete can be
// undone: $XDG_DATA_HOME/quillby-manager/recovered on Linux (~/.local/share without the
// variable), the settings folder's "recovered" on Windows and macOS. Never the data
// directory. The newest kKept copies stay. GUI-free; any thread.
#include <juce_core/juce_core.h>

struct RecoveryFolder
{
    static constexpr int kKept = 50;

    /** Where the copies go (worked out each time: the environment may change in tests). */
    static juce::File location();

    struct Entry
    {
        juce::File file;
        juce::String name; ///< the name inside the file
        bool project = true;
        juce::Time kept;   ///< when the copy was made
    };

    /** The copies, newest first. */
    static juce::Array<Entry> entries();

    /** Deletes all but the newest 'count' copies. */
    static void keepNewest (int count = kKept);
};
