#pragma once
// A backup of every project and chord set on the device into a new folder named with the
// date and time ("Quillby Backup 2026-12-14 09-30-05") under the folder the user keeps
// backups in: the device's lists are asked for first, then each item is imported through
// its kind's controller, read back whole, and listed in the folder's manifest.json, which
// is written after every item. Whatever stops the backup (a cancel, a refusal, silence, an
// unplug), the folder holds only whole files, and its manifest says it is not complete.
// The same format as quillby-cli backup; each restores the other's.
//
// Message thread; the run's progress and status from any thread.
#include "WholeDeviceRun.h"
#include "storage/BackupManifest.h"

class DeviceBackup
{
public:
    static constexpr const char* kTitle = "Back Up Quillby";

    DeviceBackup (TransferController& projects, TransferController& chordsets);

    /** "Quillby Backup 2026-12-14 09-30-05". */
    static juce::String folderNameFor (juce::Time time);

    /** Makes the backup's folder under 'root' and begins; the words of why it cannot
        begin (nothing is then left behind), else empty. */
    juce::String start (const juce::File& root);
    void cancel();

    const WholeDeviceRun& getRun() const noexcept { return run; }
    WholeDeviceRun& getRun() noexcept { return run; }
    /** The backup's own folder (set once it has begun). */
    const juce::File& getFolder() const noexcept { return folder; }
    /** True once the backup has ended, one way or the other. */
    bool hasEnded() const noexcept { return ended; }
    /** True once the backup has ended with every item saved whole. */
    bool isComplete() const noexcept { return manifest.complete; }
    /** The box at the end: complete or not, where, and each item's outcome. */
    juce::String summary() const;

    /** Called once, when the backup has ended (also when the lists could not be read). */
    std::function<void()> onEnded;

private:
    void listedBoth (bool listed);
    /** What is wrong with the file the import of 'item' wrote, else empty (then it is listed). */
    juce::String checkWritten (BackupManifestEntry::Kind kind, const TransferBatch::Item& item);
    void end (const juce::String& whyNotRun = {});

    TransferController& projects;
    TransferController& chordsets;
    WholeDeviceRun run { "Backing up" };
    juce::File folder;
    BackupManifest manifest;
    juce::String notRun;     ///< why the items were never asked for
    juce::String writeError; ///< the manifest could not be written
    bool ended = false;
    const std::shared_ptr<char> aliveToken = std::make_shared<char>();
};
