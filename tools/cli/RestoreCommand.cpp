/*
 * Implements "restore": runOnDevice reads the folder's manifest, or derives one, and sorts the
 * entries by file name in natural order. It exports each file with ItemTransfer::exportItem,
 * counting copied, skipped and failed files. A written manifest limits what is sent and lets each
 * file be checked against it before export. Name clashes are skipped, a lost, silent or full
 * device stops the loop, and the summary line follows the loop unless the run was cancelled.
 */
#include "RestoreCommand.h"

#include <algorithm>

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "OutputFolder.h"
#include "storage/BackupManifest.h"

namespace quillby::cli
{
std::string RestoreCommand::synopsis() const { return "restore DIR [--device PATH]"; }

std::string RestoreCommand::description() const
{
    return "Exports every .prj and .chs file of DIR (a backup) to the device, in the\n"
           "order of their file names. An item whose name the device already has is\n"
           "skipped; a file that fails is reported and the others are still tried; the\n"
           "first \"no room\" ends the restore. The exit code is that of the last failure.\n"
           "Ctrl+C stops the restore. When DIR has a manifest.json (backups made since it\n"
           "came), only the files it lists are sent, and a file whose size or checksum\n"
           "differs from it is reported and not sent.";
}

std::string RestoreCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.size() != 1)
        return "say which folder to restore from";
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (p[0]);
    // Only the folder's existence is checked here; its contents are read in runOnDevice.
    return complaintAboutFolder (folder);
}

int RestoreCommand::runOnDevice (DeviceSession& session)
{
    auto backup = BackupManifest::readOrDerive (folder);
    if (! backup.manifest)
        return fail (kExitUnreadableInput, "restore: " + backup.error.toStdString());
    auto entries = backup.manifest->entries;
    // Natural comparison puts "item2.prj" before "item10.prj", so numbered files are sent in
    // numeric order.
    std::sort (entries.begin(), entries.end(), [] (const BackupManifestEntry& a, const BackupManifestEntry& b) {
        return a.fileName.compareNatural (b.fileName) < 0;
    });
    if (backup.manifest->hasManifest)
    {
        int unlisted = 0;
        // Counts the .prj and .chs files directly in the folder, not in subfolders, whose names
        // the manifest lacks. Each true from none_of adds one. These files are only noted and
        // never sent.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.prj;*.chs"))
            unlisted += std::none_of (entries.begin(), entries.end(), [&] (const BackupManifestEntry& e) { return e.fileName == f.getFileName(); });
        if (unlisted > 0)
            note ("restore: " + std::to_string (unlisted) + " .prj or .chs files in " + folder.getFullPathName().toStdString()
                  + " are not in its manifest and are not sent");
    }
    // An unfinished backup is still restored, but only with the entries it recorded.
    if (backup.manifest->hasManifest && ! backup.manifest->complete)
        note ("restore: the backup in " + folder.getFullPathName().toStdString() + " did not run to its end; restoring the "
              + std::to_string (entries.size()) + " items it saved");

    int result = kExitOk;
    int copied = 0, skipped = 0, failed = 0;
    for (const auto& entry : entries)
    {
        const auto file = folder.getChildFile (entry.fileName);
        const auto kind = entry.kind == BackupManifestEntry::Kind::project ? ItemKind::project : ItemKind::chordset;
        // Without a written manifest there is no size or checksum to compare, so this check is
        // skipped.
        if (backup.manifest->hasManifest)
            if (const auto problem = BackupManifest::problemWithFile (folder, entry); problem.isNotEmpty())
            {
                ++failed;
                // fail reports the message and returns the code it was given. Later failures
                // overwrite result, so the exit code is that of the last failure.
                result = fail (kExitUnreadableInput, "restore: skipped " + entry.fileName.toStdString() + ": " + problem.toStdString());
                continue;
            }
        juce::String itemName;
        const int exit = ItemTransfer::exportItem (session, kind, file, itemName);
        // Cancelling returns at once, without the summary line.
        if (exit == kExitCancelled)
            return exit;
        if (exit == kExitOk)
        {
            ++copied;
            continue;
        }
        // exportItem prints nothing for a name clash, so this line is the only report of it. It
        // uses the name that exportItem put in itemName.
        if (exit == kExitNameRefused)
        {
            ++skipped;
            report ("skipped " + file.getFileName().toStdString() + ": the device already has a " + word (kind) + " named \""
                    + itemName.toStdString() + "\"");
            continue;
        }
        ++failed;
        result = exit;
        // Without the device the other files would only fail one after the other.
        if (exit == kExitNoDevice || exit == kExitNoAnswer)
        {
            fail (exit, std::string ("restore: stopped, ") + (exit == kExitNoDevice ? "the device went away" : "the device stopped answering"));
            break;
        }
        if (exit == kExitNoRoom)
        {
            // For example, with 10 entries, 3 copied, 1 skipped and this failure counted, 10 - 5 =
            // 5 files remain untried.
            const auto left = static_cast<int> (entries.size()) - (copied + skipped + failed);
            fail (exit, "restore: the device is full; stopped before " + std::to_string (left) + " more files");
            break;
        }
    }
    // The count after "restored" and the "copied" count are the same number.
    report ("restored " + std::to_string (copied) + " of " + std::to_string (entries.size()) + " files from "
            + folder.getFullPathName().toStdString() + ": " + std::to_string (copied) + " copied, " + std::to_string (skipped)
            + " skipped, " + std::to_string (failed) + " failed");
    return result;
}
} // namespace quillby::cli
