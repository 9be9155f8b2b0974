/*
 * Backs up every project and chord set on the device into a new folder named after the time. start
 * checks the connection, creates the folder and an empty manifest, then asks for both lists;
 * listedBoth turns the fresh lists into two import stages for the run; checkWritten records each
 * imported file in the manifest; end, reached once, marks the manifest complete or not and logs
 * the backup in the transfer history.
 */
#include "DeviceBackup.h"

#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ItemFileFormat.h"
#include "storage/TransferHistory.h"

namespace
{
template <typename Rows>
juce::Array<TransferBatch::Item> itemsOf (const Rows& rows)
{
    juce::Array<TransferBatch::Item> items;
    for (const auto& row : *rows.getRows())
        items.add ({ row.index, row.name, {}, -1 });
    return items;
}
} // namespace

DeviceBackup::DeviceBackup (TransferController& p, TransferController& c) : projects (p), chordsets (c)
{
    run.onEnded = [this] { end(); };
}

juce::String DeviceBackup::folderNameFor (juce::Time time)
{
    return "Quillby Backup " + time.formatted ("%Y-%m-%d %H-%M-%S");
}

juce::String DeviceBackup::start (const juce::File& root)
{
    if (! projects.operations().isConnected())
        return "Quillby is not connected.";
    if (! root.isDirectory() && ! root.createDirectory())
        return "The folder " + root.getFullPathName() + " cannot be created.";
    folder = root.getChildFile (folderNameFor (juce::Time::getCurrentTime()));
    // A name already taken gets a number: a second backup in the same second gets " (2)" appended,
    // then " (3)".
    for (int n = 2; folder.exists(); ++n)
        folder = root.getChildFile (folderNameFor (juce::Time::getCurrentTime()) + " (" + juce::String (n) + ")");
    if (! folder.createDirectory())
        return "The folder " + folder.getFullPathName() + " cannot be created.";
    // The folder must accept imports and take the empty manifest before the device is asked;
    // otherwise the new folder is removed and the reason returned.
    const auto unwritable = projects.checkImportFolder (folder);
    if (unwritable || ! manifest.write (folder))
    {
        folder.deleteRecursively();
        return unwritable ? unwritable->text.window : "The list of the backup cannot be written into " + folder.getFullPathName() + ".";
    }
    // Both lists fresh from the device, the projects' first.
    // The answers may come after the backup was cancelled and let go.
    WholeDeviceRun::listBoth (projects, chordsets, [this, alive = std::weak_ptr<char> (aliveToken)] (bool listed) {
        // listedBoth runs only while this object's aliveToken still exists.
        if (! alive.expired())
            listedBoth (listed);
    });
    return {};
}

void DeviceBackup::listedBoth (bool listed)
{
    // A cancel during the listing has already ended the backup.
    if (ended)
        return;
    if (run.wasCancelled() || ! listed)
    {
        // Picks the first reason that holds: the cancel, a lost connection, then a failed list.
        end (run.wasCancelled()               ? "it was cancelled"
             : ! projects.operations().isConnected() ? "Quillby is no longer connected"
                                                     : "Quillby's list could not be read");
        return;
    }
    if (projects.batchRunning() || chordsets.batchRunning())
    {
        end ("another transfer is running");
        return;
    }
    std::vector<WholeDeviceRun::Stage> stages;
    for (const auto kind : { BackupManifestEntry::Kind::project, BackupManifestEntry::Kind::chordset })
    {
        const bool project = kind == BackupManifestEntry::Kind::project;
        WholeDeviceRun::Stage stage;
        stage.controller = project ? &projects : &chordsets;
        stage.job = TransferBatch::Job::import;
        stage.items = project ? itemsOf (*DeviceProjectRows::getInstance()) : itemsOf (*DeviceChordsetRows::getInstance());
        stage.options.folder = folder;
        stage.options.historyAction = "backup";
        // Each imported item goes through checkWritten, which records it in the manifest.
        stage.options.checkImported = [this, kind] (const TransferBatch::Item& item) { return checkWritten (kind, item); };
        stages.push_back (std::move (stage));
    }
    // Nothing on the device: an empty backup, complete.
    if (! run.start (std::move (stages)))
        end();
}

juce::String DeviceBackup::checkWritten (BackupManifestEntry::Kind kind, const TransferBatch::Item& item)
{
    const bool project = kind == BackupManifestEntry::Kind::project;
    const auto extension = juce::String (project ? ".prj" : ".chs");
    // The new file is the one of the kind the manifest does not list yet.
    juce::File written;
    // Of several unlisted files the newest is taken; files the manifest already lists are skipped
    // by name.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + extension))
        if (std::none_of (manifest.entries.begin(), manifest.entries.end(), [&] (const auto& e) { return e.fileName == file.getFileName(); }))
            if (written == juce::File() || file.getLastModificationTime() > written.getLastModificationTime())
                written = file;
    if (written == juce::File())
        return "No file was written.";
    // A file that is not whole is deleted rather than left unlisted beside the manifest.
    if (const auto problem = ItemFileFormat::problemWithWholeFile (written, project); problem.isNotEmpty())
    {
        written.deleteFile();
        return "The file read back is not whole (" + problem + "); it was removed.";
    }
    const auto entry = BackupManifest::entryForFile (written, kind, item.id);
    if (! entry)
    {
        written.deleteFile();
        return "The file cannot be read back; it was removed.";
    }
    manifest.entries.push_back (*entry);
    // The manifest is rewritten after each item, so an interrupted backup still lists what was
    // saved.
    if (! manifest.write (folder))
    {
        // writeError is kept so that end marks the backup not complete and summary gives the
        // reason.
        writeError = "The list of the backup cannot be written into " + folder.getFullPathName() + ".";
        return writeError;
    }
    return {};
}

void DeviceBackup::cancel()
{
    // While the lists are asked for there is no batch yet; the run remembers the cancel.
    if (run.isRunning())
        run.cancel();
    else if (! ended)
        end ("it was cancelled");
}

void DeviceBackup::end (const juce::String& whyNotRun)
{
    // Runs at most once, whether reached from cancel, a failed listing or the run's own end.
    if (ended)
        return;
    ended = true;
    notRun = whyNotRun;
    // Complete only when nothing stopped the backup, no manifest write failed and each item of the
    // run is done.
    manifest.complete = notRun.isEmpty() && writeError.isEmpty() && run.count (TransferBatch::Outcome::done) == run.total();
    if (! manifest.write (folder) && writeError.isEmpty())
        writeError = "The list of the backup cannot be written into " + folder.getFullPathName() + ".";
    // For example "done, 12 of 12 items" or "not complete, 5 of 12 items, it was cancelled".
    const auto saved = juce::String (manifest.entries.size()) + " of " + juce::String (run.total()) + " items";
    TransferHistory::add ({ "backup", "all", folder.getFileName(), -1, folder.getFullPathName(),
                            manifest.complete ? juce::String ("done, ") + saved
                                              : "not complete, " + saved + (notRun.isNotEmpty() ? ", " + notRun : juce::String()) });
    run.finishedFlag() = true;
    if (onEnded)
        onEnded();
}

juce::String DeviceBackup::summary() const
{
    const auto where = folder.getFullPathName();
    if (manifest.complete)
        return "The backup is complete: " + juce::String (manifest.entries.size()) + " items in " + where + ".\n\n"
               + run.itemLines ("backed up");
    // The first reason that holds is given: why the backup did not run, a manifest write failure
    // without its full stop, a cancel, a lost device, else the count of items not done.
    juce::String why = notRun.isNotEmpty()          ? notRun
                       : writeError.isNotEmpty()    ? writeError.trimCharactersAtEnd (".")
                       : run.wasCancelled()         ? juce::String ("it was cancelled")
                       : run.deviceWentAway()       ? juce::String ("Quillby is no longer connected")
                                                    : juce::String (run.total() - run.count (TransferBatch::Outcome::done)) + " items could not be saved";
    return "The backup is not complete (" + why + "). " + where + " holds only the " + juce::String (manifest.entries.size())
           + " items saved whole, and its list marks the backup as not complete.\n\n" + run.itemLines ("backed up");
}
