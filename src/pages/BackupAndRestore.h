#pragma once
// What the ABOUT page's "Back Up Quillby..." and "Restore..." buttons start. Each opens its
// own windows, which talk to the device through the PROJECT and CHORDSET pages' controllers
// (so every item goes through the same checks as on those pages): a backup asks once for
// the folder backups go into (remembered), then shows one progress window with Cancel and
// a summary; a restore asks for a backup folder, shows the backup beside the device in a
// RestoreWindow, and sends what the user ticked. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "RestoreWindow.h"
#include "transfer/DeviceBackup.h"
#include "transfer/DeviceRestore.h"

class BackupAndRestore
{
public:
    /** The controllers of the two kinds' pages; null while the pages are not there. */
    using Controllers = std::function<std::pair<TransferController*, TransferController*>()>;
    explicit BackupAndRestore (Controllers controllers);
    ~BackupAndRestore();

    /** "Back Up Quillby...": into the remembered folder, which is asked for the first time. */
    void backUp();
    /** "Change Backup Folder...": asks for the folder backups go into. */
    void chooseBackupFolder();
    /** What the folder chooser hands back; a backup asked for waits on it. */
    void backupFolderChosen (const juce::File& folder);

    /** "Restore...": asks for a backup folder, starting in the backup folder. */
    void restore();
    /** What the chooser hands back: the backup is read and compared with the device. */
    void restoreFolderChosen (const juce::File& folder);

    /** The open comparison window, or null. */
    RestoreWindow* getRestoreWindow() const noexcept { return restoreWindow.get(); }
    /** The backup running or last run; null before the first. */
    const DeviceBackup* getLastBackup() const noexcept { return backup.get(); }
    bool isRunning() const;

    /** Called when something the page shows changed (the folder, the history). */
    std::function<void()> onChanged;

private:
    void startBackup (const juce::File& root);
    void showComparison (const juce::File& folder, const BackupManifest& manifest);
    void startRestore (const juce::File& folder, std::vector<BackupComparison::Row> ticked);
    /** The progress window over a run; Cancel calls 'cancel'. */
    void openProgress (const juce::String& title, std::shared_ptr<void> keepAlive, WholeDeviceRun& run, std::function<void()> cancel);
    void tell (const juce::String& title, const juce::String& text, bool problem);

    Controllers controllers;
    std::shared_ptr<DeviceBackup> backup;
    std::shared_ptr<DeviceRestore> restoring;
    std::unique_ptr<RestoreWindow> restoreWindow;
    std::unique_ptr<juce::FileChooser> chooser;
    bool backupAfterChoice = false;
    const std::shared_ptr<char> aliveToken = std::make_shared<char>();
};
