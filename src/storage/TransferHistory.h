#pragma once
// The user's record of what changed: one tab-separated line per import, export, rename,
// delete, backup and restore, in history.txt beside the log (which stays the developers'
// record): time, action, kind, name, device slot, file, result. Any thread.
#include <juce_core/juce_core.h>

struct TransferHistory
{
    struct Entry
    {
        juce::String action; ///< "import", "export", "rename", "delete", "backup", "restore"
        juce::String kind;   ///< "project", "chord set"
        juce::String name;
        int slot = -1;       ///< the device's number; -1: none
        juce::String file;   ///< the file or folder on the computer; empty: none
        juce::String result; ///< "done", or what went wrong
    };

    static juce::File location();
    static void add (const Entry& entry);
    /** The last 'count' lines, oldest first. */
    static juce::StringArray lastLines (int count);
};
