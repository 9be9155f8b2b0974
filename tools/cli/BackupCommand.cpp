#include "BackupCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"

namespace quillby::cli
{
std::string BackupCommand::synopsis() const { return "backup DIR [--device PATH]"; }

std::string BackupCommand::description() const
{
    return "Imports every project and every chord set of the device into DIR, one file\n"
           "each. An item that fails is reported and the others are still copied; the\n"
           "exit code is that of the last failure. Ctrl+C stops the backup.";
}

std::string BackupCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.size() != 1)
        return "say which folder to back up into";
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (p[0]);
    return {};
}

int BackupCommand::runOnDevice (DeviceSession& session)
{
    struct Item
    {
        ItemKind kind;
        int number;
        juce::String name;
    };
    std::vector<Item> items;
    for (const auto kind : { ItemKind::project, ItemKind::chordset })
        if (const int exit = fetchList (session, kind); exit != kExitOk)
            return exit;
    for (const auto& row : *DeviceProjectRows::getInstance()->getRows())
        items.push_back ({ ItemKind::project, row.index, row.name });
    for (const auto& row : *DeviceChordsetRows::getInstance()->getRows())
        items.push_back ({ ItemKind::chordset, row.index, row.name });

    int result = kExitOk;
    int copied = 0;
    for (const auto& item : items)
    {
        juce::File created;
        const int exit = ItemTransfer::importItem (session, item.kind, item.number, item.name, folder, created);
        if (exit == kExitCancelled)
            return exit;
        if (exit != kExitOk)
        {
            result = exit;
            continue;
        }
        ++copied;
        report (created.getFullPathName().toStdString());
    }
    report ("backed up " + std::to_string (copied) + " of " + std::to_string (items.size()) + " items to "
            + folder.getFullPathName().toStdString());
    return result;
}
} // namespace quillby::cli
