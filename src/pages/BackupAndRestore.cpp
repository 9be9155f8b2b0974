/*
 * Runs the backup and restore flows on the message thread. Each flow asks for a folder through an
 * asynchronous chooser, checks the controllers the owner hands over, then starts a DeviceBackup or
 * DeviceRestore held by a shared pointer and shows it in a progress window. A restore first reads
 * the backup's manifest and lists both kinds on the device. It then shows a RestoreWindow, whose
 * ticked rows come back to startRestore. Every asynchronous callback holds a weak copy of
 * aliveToken and does nothing once this object is destroyed; isRunning keeps the entry points from
 * starting a run while one is going.
 */
#include "BackupAndRestore.h"

#include "AppProgressWindow.h"
#include "ShowWarning.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "storage/AppPreferences.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"

namespace
{
// The text above the comparison: a backup without a manifest gets its path and a note, any other
// gets its creation time and whether it is complete.
juce::String describeBackup (const juce::File& folder, const BackupManifest& manifest)
{
    if (! manifest.hasManifest)
        return folder.getFullPathName() + "\nAn older backup without a list of its items: each file is checked whole before it is sent.";
    return folder.getFullPathName() + "\nMade " + manifest.created.formatted ("%Y-%m-%d %H:%M:%S")
           + (manifest.complete ? juce::String (", complete.") : juce::String (", NOT complete: it holds only the items saved whole."));
}
} // namespace

BackupAndRestore::BackupAndRestore (Controllers c) : controllers (std::move (c)) {}

BackupAndRestore::~BackupAndRestore() = default;

// Finished runs stay held (getLastBackup reads the last backup) but no longer count as running.
bool BackupAndRestore::isRunning() const
{
    return (backup != nullptr && ! backup->hasEnded())
           || (restoring != nullptr && restoring->getRun().isRunning());
}

void BackupAndRestore::tell (const juce::String& title, const juce::String& text, bool problem)
{
    showWarning ({ problem ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon, title, text });
}

//==============================================================================
void BackupAndRestore::backUp()
{
    // Checked first so that a second click while a run goes does nothing.
    if (isRunning())
        return;
    const auto root = AppPreferences::backupFolder();
    // With no remembered folder (the default File), the chooser comes first and backupAfterChoice
    // makes its answer start the backup.
    if (root == juce::File())
    {
        backupAfterChoice = true;
        chooseBackupFolder();
        return;
    }
    startBackup (root);
}

void BackupAndRestore::chooseBackupFolder()
{
    auto start = AppPreferences::backupFolder();
    if (start == juce::File())
        start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Choose the folder backups go into", start);
    // The chooser answers later; the weak copy expires when this object is destroyed, so a late
    // answer is dropped instead of reaching a dead object.
    const std::weak_ptr<char> alive = aliveToken;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [this, alive] (const juce::FileChooser& fc) {
                              if (! alive.expired())
                                  backupFolderChosen (fc.getResult());
                          });
}

void BackupAndRestore::backupFolderChosen (const juce::File& folder)
{
    // The flag is cleared whatever the answer, so a cancelled chooser leaves no backup waiting on
    // a later "Change Backup Folder" choice.
    const bool thenBackUp = std::exchange (backupAfterChoice, false);
    // A cancelled chooser hands back the default File; it and any non-directory leave the
    // preference unchanged.
    if (folder == juce::File() || ! folder.isDirectory())
        return;
    AppPreferences::setBackupFolder (folder);
    if (onChanged)
        onChanged();
    if (thenBackUp)
        startBackup (folder);
}

void BackupAndRestore::startBackup (const juce::File& root)
{
    // The controllers are null while their pages are not there; without both nothing starts.
    const auto [projects, chordsets] = controllers();
    if (projects == nullptr || chordsets == nullptr)
        return;
    auto next = std::make_shared<DeviceBackup> (*projects, *chordsets);
    // A non-empty text means start refused; the refused backup is not kept, so getLastBackup still
    // shows the previous one.
    if (const auto refused = next->start (root); refused.isNotEmpty())
    {
        tell (DeviceBackup::kTitle, "The backup did not start. " + refused, true);
        return;
    }
    backup = next;
    const std::weak_ptr<char> alive = aliveToken;
    auto* ended = next.get();
    // The raw pointer keeps the backup from owning itself through its own callback; 'backup' and
    // the progress window keep it alive.
    next->onEnded = [this, alive, ended] {
        if (alive.expired())
            return;
        tell (DeviceBackup::kTitle, ended->summary(), ! ended->isComplete());
        if (onChanged)
            onChanged();
    };
    // The listing may have ended the backup already (without a device on the way).
    if (next->hasEnded())
    {
        // onEnded was set after start, so a backup that already ended inside start is reported by
        // hand here, and gets no progress window.
        next->onEnded();
        return;
    }
    // Cancel reaches the backup through its own shared pointer, which also keeps it alive while
    // the window is open.
    openProgress (DeviceBackup::kTitle, next, next->getRun(), [next] { next->cancel(); });
}

//==============================================================================
void BackupAndRestore::restore()
{
    if (isRunning())
        return;
    auto start = AppPreferences::backupFolder();
    if (start == juce::File())
        start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Choose a backup to restore", start);
    const std::weak_ptr<char> alive = aliveToken;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [this, alive] (const juce::FileChooser& fc) {
                              // A cancelled chooser hands back the default File, which is dropped
                              // here before restoreFolderChosen sees it.
                              if (! alive.expired() && fc.getResult() != juce::File())
                                  restoreFolderChosen (fc.getResult());
                          });
}

void BackupAndRestore::restoreFolderChosen (const juce::File& folder)
{
    // Checked again because a backup may have started while the chooser was open.
    if (isRunning())
        return;
    // When the folder cannot be used, the result has no manifest and its error holds the reason.
    auto read = BackupManifest::readOrDerive (folder);
    if (! read.manifest)
    {
        tell (DeviceRestore::kTitle, folder.getFullPathName() + " cannot be restored: " + read.error + ".", true);
        return;
    }
    if (read.manifest->entries.empty())
    {
        tell (DeviceRestore::kTitle, folder.getFullPathName() + " holds no project (.prj) or chord-set (.chs) files to restore.", true);
        return;
    }
    const auto [projects, chordsets] = controllers();
    if (projects == nullptr || chordsets == nullptr)
        return;
    if (! projects->operations().isConnected())
    {
        tell (DeviceRestore::kTitle, "Quillby is not connected.", true);
        return;
    }
    // The comparison needs both lists as the device has them now.
    WholeDeviceRun::listBoth (*projects, *chordsets,
                              [this, alive = std::weak_ptr<char> (aliveToken), folder, manifest = *read.manifest] (bool listed) {
                                  // The manifest was captured by value because 'read' is gone by
                                  // the time the device's lists arrive.
                                  if (alive.expired())
                                      return;
                                  if (listed)
                                      showComparison (folder, manifest);
                                  else
                                      tell (DeviceRestore::kTitle, "Quillby's lists could not be read, so the backup cannot be compared with it.", true);
                              });
}

void BackupAndRestore::showComparison (const juce::File& folder, const BackupManifest& manifest)
{
    // Compares the backup with the device row singletons that listBoth has just refreshed.
    auto rows = BackupComparison::compare (manifest, folder, *DeviceProjectRows::getInstance()->getRows(),
                                           *DeviceChordsetRows::getInstance()->getRows());
    const std::weak_ptr<char> alive = aliveToken;
    restoreWindow = std::make_unique<RestoreWindow> (describeBackup (folder, manifest), std::move (rows),
                                                     [this, alive, folder] (std::vector<BackupComparison::Row> ticked) {
                                                         if (! alive.expired())
                                                             startRestore (folder, std::move (ticked));
                                                     });
    auto* shown = restoreWindow.get();
    // A window closed after a newer one replaced it must not clear the newer one, hence the
    // pointer check.
    restoreWindow->onClosed = [this, alive, shown] {
        if (! alive.expired() && restoreWindow.get() == shown)
            restoreWindow = nullptr;
    };
}

void BackupAndRestore::startRestore (const juce::File& folder, std::vector<BackupComparison::Row> ticked)
{
    const auto [projects, chordsets] = controllers();
    // isRunning is checked again because the comparison window stays open and may be confirmed
    // after another run started.
    if (projects == nullptr || chordsets == nullptr || isRunning())
        return;
    auto next = std::make_shared<DeviceRestore> (*projects, *chordsets);
    const std::weak_ptr<char> alive = aliveToken;
    auto* ended = next.get();
    // onEnded is set before start here, so it is in place however soon the restore ends.
    next->onEnded = [this, alive, ended] {
        if (alive.expired())
            return;
        // The summary is a warning whenever any item's outcome is not done, e.g. 3 done of 4.
        tell (DeviceRestore::kTitle, ended->summary(), ended->getRun().count (TransferBatch::Outcome::done) < ended->getRun().total());
        if (onChanged)
            onChanged();
    };
    if (const auto refused = next->start (folder, ticked); refused.isNotEmpty())
    {
        tell (DeviceRestore::kTitle, "Nothing was sent. " + refused, true);
        return;
    }
    // A restore that is no longer running after start is still kept as the last run, but gets no
    // progress window.
    restoring = next;
    if (next->getRun().isRunning())
        openProgress (DeviceRestore::kTitle, next, next->getRun(), [next] { next->cancel(); });
}

void BackupAndRestore::openProgress (const juce::String& title, std::shared_ptr<void> keepAlive, WholeDeviceRun& run,
                                     std::function<void()> cancel)
{
    // The transfer watch's progress counter is read on each poll and handed to the run, which
    // turns it into the whole run's progress.
    const auto watch = HidSequenceManager::getInstance()->getTransferWatch();
    AppProgressWindow::Sources sources;
    // The window's thread reads the run until the window is gone: it keeps the run alive.
    sources.progress = [keepAlive, &run, progress = watch.progress] { return run.progress (progress->load()); };
    // Each source holds keepAlive because 'run' is only a reference into the object it owns.
    sources.status = [keepAlive, &run] { return run.status(); };
    // The window polls this flag to know when the run is over.
    sources.finished = &run.finishedFlag();
    sources.cancel = std::move (cancel);
    // The window deletes itself when it ends.
    (new AppProgressWindow (title, true, std::move (sources)))->launch();
}
