/*
 * Implements the import command. checkArguments checks the kind and ID and picks the target
 * folder. runOnDevice fetches the device list to learn the item's name. It then hands the
 * transfer, and the search for the file that was written, to ItemTransfer::importItem. Only a
 * successful import prints a report.
 */
#include "ImportCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "storage/DirectorySettingManager.h"

namespace quillby::cli
{
ImportCommand::ImportCommand()
    : ItemCommand ("import", "import project|chordset ID [--to DIR] [--device PATH]",
                   "Copies an item from the device into a file named after it (NAME_YYYYMMDD_HHMMSS\n"
                   ".prj or .chs) in DIR, or in Quillby Manager's data directory. Ctrl+C cancels.")
{
}

std::string ImportCommand::checkArguments (const CliArguments& arguments)
{
    // itemFrom accepts exactly two positional arguments and fills kind and number, which
    // runOnDevice then relies on.
    if (auto error = itemFrom (arguments.positional(), 2, "say \"project\" or \"chordset\" and the item's ID", kind, number); ! error.empty())
        return error;
    // --to is resolved against the working directory; without it, the data directory setting is
    // used.
    folder = arguments.has ("--to") ? juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--to"))
                                    : DirectorySettingManager::getInstance()->getDataDirectoryFolder();
    return {};
}

int ImportCommand::runOnDevice (DeviceSession& session)
{
    if (const int exit = fetchList (session, kind); exit != kExitOk)
        return exit;
    // The ID must appear on the list just fetched; an ID missing from it ends the command before
    // any transfer starts.
    const auto name = nameOnDevice (kind, number);
    if (! name)
        return fail (kExitNoSuchItem, std::string ("import: the device has no ") + word (kind) + " " + std::to_string (number));
    juce::File created;
    if (const int exit = ItemTransfer::importItem (session, kind, number, *name, folder, created); exit != kExitOk)
        return exit;
    report ("imported " + std::string (word (kind)) + " " + std::to_string (number) + " \"" + name->toStdString() + "\" to "
            + created.getFullPathName().toStdString());
    return kExitOk;
}
} // namespace quillby::cli
