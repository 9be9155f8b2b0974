/*
 * Sends the ticked files of a backup folder back to the device as one WholeDeviceRun of two
 * batch-export stages, projects first and then chordsets, each through its kind's controller.
 * start() returns the words of why the restore cannot begin. When the run ends, the hook set in
 * the constructor adds one history entry and then calls onEnded.
 */
#include "DeviceRestore.h"

#include "storage/TransferHistory.h"

DeviceRestore::DeviceRestore (TransferController& p, TransferController& c) : projects (p), chordsets (c)
{
    // The note names a cancel before a lost device, so a cancelled run that also lost the device
    // reads as cancelled; 3 done of 5 cancelled gives "3 of 5 items sent, cancelled".
    run.onEnded = [this] {
        const auto done = run.count (TransferBatch::Outcome::done);
        TransferHistory::add ({ "restore", "all", folder.getFileName(), -1, folder.getFullPathName(),
                                juce::String (done) + " of " + juce::String (run.total()) + " items sent"
                                    + (run.wasCancelled() ? ", cancelled" : run.deviceWentAway() ? ", Quillby went away" : "") });
        if (onEnded)
            onEnded();
    };
}

juce::String DeviceRestore::start (const juce::File& backupFolder, const std::vector<BackupComparison::Row>& rows)
{
    if (! projects.operations().isConnected())
        return "Quillby is not connected.";
    folder = backupFolder;
    std::vector<WholeDeviceRun::Stage> stages;
    // The order of this list makes projects the first stage; a kind with no ticked row still gets
    // a stage with no items.
    for (const auto kind : { BackupManifestEntry::Kind::project, BackupManifestEntry::Kind::chordset })
    {
        WholeDeviceRun::Stage stage;
        stage.controller = kind == BackupManifestEntry::Kind::project ? &projects : &chordsets;
        stage.job = TransferBatch::Job::exportFiles;
        stage.options.askOnTakenName = true;
        stage.options.historyAction = "restore";
        // Only rows of this stage's kind that canSend() are added. The id is -1 because the item
        // is not on the device yet, and a negative pattern count is passed on as 0.
        for (const auto& row : rows)
            if (row.kind == kind && row.canSend())
                stage.items.add ({ -1, row.backup->name, folder.getChildFile (row.backup->fileName), juce::jmax (0, row.backup->patternCount) });
        stages.push_back (std::move (stage));
    }
    if (projects.batchRunning() || chordsets.batchRunning())
        return "Another transfer is running.";
    if (! run.start (std::move (stages)))
        return "Nothing was ticked to send.";
    return {};
}

juce::String DeviceRestore::summary() const
{
    const auto head = juce::String (run.count (TransferBatch::Outcome::done)) + " sent to Quillby, "
                      + juce::String (run.count (TransferBatch::Outcome::skipped)) + " skipped, "
                      + juce::String (run.count (TransferBatch::Outcome::failed)) + " failed.";
    return head + "\n\n" + run.itemLines ("sent");
}
