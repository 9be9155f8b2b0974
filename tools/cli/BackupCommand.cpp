/*
 * Backs up every project and chord set on the connected device into one folder. checkArguments
 * resolves the single folder argument against the working folder. runOnDevice creates the folder,
 * checks it is writable for both kinds and fetches both item lists into the shared row tables. It
 * then imports the items one by one, deleting any file that is unfinished or not whole. The
 * manifest is rewritten after each saved item, so a backup that stops early still lists what it
 * saved. Losing the device, getting no answer or a cancel ends the loop at once; any other failure
 * is remembered and the next item is tried.
 */
#include "BackupCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "OutputFolder.h"
#include "storage/BackupManifest.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/ItemFileFormat.h"
#include "storage/DeviceProjectRows.h"

namespace quillby::cli
{
namespace
{
    /** Empty when the imported file is a whole item file; otherwise the reason, and the file is gone. */
    juce::String removeUnlessWhole (const juce::File& file, ItemKind kind)
    {
        // A missing file is a problem in itself, and there is nothing to delete.
        if (! file.existsAsFile())
            return "no file was written";
        // The flag asks for the project format only for projects; every other kind is checked as a
        // chord set file.
        const auto problem = ItemFileFormat::problemWithWholeFile (file, kind == ItemKind::project);
        if (problem.isNotEmpty())
            file.deleteFile();
        return problem;
    }
} // namespace

std::string BackupCommand::synopsis() const { return "backup DIR [--device PATH]"; }

std::string BackupCommand::description() const
{
    return "Imports every project and every chord set of the device into DIR, one file\n"
           "each; DIR is made when missing (its parent folder must exist). An item that\n"
           "fails is reported and the others are still copied; the exit code is that of\n"
           "the last failure. When the device goes away or stops answering, or on Ctrl+C,\n"
           "the backup stops at once and says what was saved. DIR/manifest.json lists the\n"
           "items saved, with their sizes and checksums, and says whether the backup\n"
           "ran to its end. \"restore DIR\" puts them back.";
}

std::string BackupCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.size() != 1)
        return "say which folder to back up into";
    // A relative path is taken from the working folder; any non-empty complaint about the parent
    // folder becomes the usage error.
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
    // Both kinds are checked before the device is asked anything, so an unwritable folder fails
    // without any traffic.
    for (const auto kind : { ItemKind::project, ItemKind::chordset })
        if (const int exit = ItemTransfer::refuseUnwritableFolder (kind, folder, "backup"); exit != kExitOk)
            return exit;
    std::vector<Item> items;
    // fetchList fills the DeviceProjectRows and DeviceChordsetRows tables read just below, so both
    // fetches must come first; projects are queued before chord sets and are imported in that
    // order.
    for (const auto kind : { ItemKind::project, ItemKind::chordset })
        if (const int exit = fetchList (session, kind, "backup"); exit != kExitOk)
            return exit;
    for (const auto& row : *DeviceProjectRows::getInstance()->getRows())
        items.push_back ({ ItemKind::project, row.index, row.name });
    for (const auto& row : *DeviceChordsetRows::getInstance()->getRows())
        items.push_back ({ ItemKind::chordset, row.index, row.name });

    // For example, 3 saved out of 5 queued items gives "3 of 5 items to /full/path".
    const auto summary = [&] (int copied) {
        return std::to_string (copied) + " of " + std::to_string (items.size()) + " items to " + folder.getFullPathName().toStdString();
    };
    // Written after every item, so that a backup that stops early still lists what it saved.
    BackupManifest manifest;
    const auto writeManifest = [&] {
        return manifest.write (folder) ? kExitOk
                                       : fail (kExitOutputNotWritten, "backup: cannot write " + folder.getChildFile (BackupManifest::kFileName).getFullPathName().toStdString());
    };
    // Written once before any import, so the folder holds a manifest even if the very first item
    // stops the backup.
    if (const int exit = writeManifest(); exit != kExitOk)
        return exit;

    int result = kExitOk;
    int copied = 0;
    for (const auto& item : items)
    {
        juce::File created;
        const int exit = ItemTransfer::importItem (session, item.kind, item.number, item.name, folder, created);
        // The device did not finish the item: whatever it left is not a backup of it.
        if (exit != kExitOk && created != juce::File())
            created.deleteFile();
        // Without the device (gone, silent or the user's Ctrl+C) the other items would
        // only fail one after the other: stop, and say what was saved.
        if (exit == kExitNoDevice || exit == kExitNoAnswer || exit == kExitCancelled)
        {
            // The message names the reason and how many items were saved so far, e.g. "stopped,
            // cancelled; saved 2 of 7 items to ...".
            const char* why = exit == kExitCancelled ? "cancelled"
                            : exit == kExitNoDevice  ? "the device went away"
                                                     : "the device stopped answering";
            return fail (exit, std::string ("backup: stopped, ") + why + "; saved " + summary (copied));
        }
        // Any other failure is kept in result and the loop goes on, so the command ends with the
        // code of the last failed item.
        if (exit != kExitOk)
        {
            result = exit;
            continue;
        }
        const auto path = created.getFullPathName().toStdString();
        // A file that arrived but is not whole is deleted inside removeUnlessWhole and counted as
        // kExitTransferFailed.
        if (const auto problem = removeUnlessWhole (created, item.kind); problem.isNotEmpty())
        {
            result = fail (kExitTransferFailed, "backup: " + path + " is not a whole " + word (item.kind) + " file (" + problem.toStdString() + "); removed it");
            continue;
        }
        const auto entry = BackupManifest::entryForFile (created, item.kind == ItemKind::project ? BackupManifestEntry::Kind::project
                                                                                                 : BackupManifestEntry::Kind::chordset, item.number);
        // A saved file whose size and checksum cannot be read back stops the whole backup instead
        // of leaving it out of the manifest.
        if (! entry)
            return fail (kExitOutputNotWritten, "backup: cannot read back " + path);
        manifest.entries.push_back (*entry);
        // The manifest is rewritten after each entry so it always matches the files on disk.
        if (const int written = writeManifest(); written != kExitOk)
            return written;
        ++copied;
        report (path);
    }
    // A backup that stopped early has already returned, so complete is true only when every queued
    // item was saved.
    manifest.complete = result == kExitOk;
    if (const int written = writeManifest(); written != kExitOk)
        return written;
    report ("backed up " + summary (copied));
    return result;
}
} // namespace quillby::cli
