#include "BackupCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "OutputFolder.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"

namespace quillby::cli
{
std::string BackupCommand::synopsis() const { return "backup DIR [--device PATH]"; }

std::string BackupCommand::description() const
{
    return "Imports every project and every chord set of the device into DIR, one file\n"
           "each; DIR is made when missing (its parent folder must exist). An item that\n"
           "fails is reported and the others are still copied; the exit code is that of\n"
           "the last failure. When the device goes away or stops answering, or on Ctrl+C,\n"
           "the backup stops at once and says what was saved. \"restore DIR\" puts them back.";
}

std::string BackupCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.size() != 1)
        return "say which folder to back up into";
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (p[0]);
    return complaintAboutParentOf (folder);
}

int BackupCommand::runOnDevice (DeviceSession& session)
{
    struct Item
    {
        ItemKind kind;
        int number;
        juce::String name;
    };
    // A path taken by a file is left to the check below, which says why.
    if (! folder.exists() && ! folder.createDirectory())
        return fail (kExitOutputNotWritten, "backup: cannot create " + folder.getFullPathName().toStdString());
    for (const auto kind : { ItemKind::project, ItemKind::chordset })
        if (const int exit = ItemTransfer::refuseUnwritableFolder (kind, folder, "backup"); exit != kExitOk)
            return exit;
    std::vector<Item> items;
    for (const auto kind : { ItemKind::project, ItemKind::chordset })
        if (const int exit = fetchList (session, kind, "backup"); exit != kExitOk)
            return exit;
    for (const auto& row : *DeviceProjectRows::getInstance()->getRows())
        items.push_back ({ ItemKind::project, row.index, row.name });
    for (const auto& row : *DeviceChordsetRows::getInstance()->getRows())
        items.push_back ({ ItemKind::chordset, row.index, row.name });

    const auto summary = [&] (int copied) {
        return std::to_string (copied) + " of " + std::to_string (items.size()) + " items to " + folder.getFullPathName().toStdString();
    };
    int result = kExitOk;
    int copied = 0;
    for (const auto& item : items)
    {
        juce::File created;
        const int exit = ItemTransfer::importItem (session, item.kind, item.number, item.name, folder, created);
        // Without the device (gone, silent or the user's Ctrl+C) the other items would
        // only fail one after the other: stop, and say what was saved.
        if (exit == kExitNoDevice || exit == kExitNoAnswer || exit == kExitCancelled)
        {
            const char* why = exit == kExitCancelled ? "cancelled"
                            : exit == kExitNoDevice  ? "the device went away"
                                                     : "the device stopped answering";
            return fail (exit, std::string ("backup: stopped, ") + why + "; saved " + summary (copied));
        }
        if (exit != kExitOk)
        {
            result = exit;
            continue;
        }
        ++copied;
        report (created.getFullPathName().toStdString());
    }
    report ("backed up " + summary (copied));
    return result;
}
} // namespace quillby::cli
