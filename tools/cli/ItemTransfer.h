#pragma once
// One item imported from the device into a folder, as the pages do it: the import name
// from the device list, the request naming the folder (the user's data directory setting
// is left alone), and the file that appeared; and one file exported to the device under
// the name it holds, with the pages' check that the name is free. Shared by "import" and
// "backup", and by "export" and "restore". Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
struct ItemTransfer
{
    /** Before the device is asked anything: 0 when an item of the kind can be written into
        the folder (and the temporary folder), or the exit code of the failure reported
        under 'operation' with the folder and the reason. */
    static int refuseUnwritableFolder (ItemKind kind, const juce::File& folder, const std::string& operation);

    /** 0 with the new file's path in 'created', or the exit code of a failure already reported. */
    static int importItem (DeviceSession& session, ItemKind kind, int number, const juce::String& name,
                           const juce::File& folder, juce::File& created);

    /** Exports the .prj or .chs file to the device. 0 when it arrived, with a line on
        standard output; kExitNameRefused, printing nothing, when the device already holds
        an item of the file's name (set in itemName); or the exit code of a failure
        already reported. */
    static int exportItem (DeviceSession& session, ItemKind kind, const juce::File& file, juce::String& itemName);
};
} // namespace quillby::cli
