#pragma once
// The page behind the "ABOUT" tab: the program's version and the "Manual" button, which
// opens the user manual installed beside the program in the desktop's PDF viewer; the
// device items kept before they were deleted, which the PROJECT and CHORDSET pages send
// back or save; the last lines of the history of transfers; and "Back Up Quillby..." and
// "Restore...", whose own windows talk to the device through the transfer pages; and the
// scale the windows are drawn at. The page itself talks to no device. Message thread only.
#include "BackupAndRestore.h"
#include "RecoveredItemsBox.h"
#include "SettingViewLookAndFeel.h"
#include "View.h"

class TransferPage;

class SettingView : public View,
                    public juce::Button::Listener
{
public:
    static constexpr const char* kViewId = "SettingView";
    static constexpr const char* kTabName = "ABOUT";
    static constexpr int kTabIndex = 3;
    static constexpr const char* kManualFileName = "English/Quillby Manager User's Manual_EN.pdf";

    SettingView();
    ~SettingView() override;

    /** The manual for the executable: "Manual/English/..." beside it, or, with a debugger
        attached, the "Manual" folder five levels above the executable's folder. */
    static juce::File findManual (const juce::File& executable, bool debuggerAttached);

    /** Opens the manual of the running program in the default viewer; nothing when it is missing. */
    void openManual();

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;
    void buttonClicked (juce::Button* button) override;

    RecoveredItemsBox& getRecoveredItems() noexcept { return recovered; }
    BackupAndRestore& getBackupAndRestore() noexcept { return backupAndRestore; }
    juce::Button& getBackUpButton() noexcept { return backUpButton; }
    juce::Button& getRestoreButton() noexcept { return restoreButton; }
    juce::Button& getBackupFolderButton() noexcept { return backupFolderButton; }
    /** The folder backups go into, as the page shows it. */
    juce::String backupFolderText() const { return backupFolderLabel.getText(); }
    juce::TextEditor& getHistoryText() noexcept { return historyText; }
    /** "Automatic" (id kAutomaticScaleId) and the fixed scales (id: the percent). */
    juce::ComboBox& getScaleBox() noexcept { return scaleBox; }
    static constexpr int kAutomaticScaleId = 1;
    /** Reads the kept copies and the history again (each time the page is shown). */
    void refreshRecords();

private:
    /** The PROJECT and CHORDSET pages, or null where one is missing. */
    TransferPage* transferPage (bool projects) const;
    void showBackupFolder();
    /** Shows the page of the kind and hands the files to it. */
    void handToTransferPage (bool projects, const std::function<void (class TransferPage&)>& action);
    /** Stores the scale chosen in the box and draws the windows at it. */
    void scaleChosen();

    // Declared before the button: the button is gone before its look-and-feel.
    SettingViewLookAndFeel lookAndFeel;
    juce::TextButton manualButton { "Manual" }; // name and label
    RecoveredItemsBox recovered;
    juce::TextButton backUpButton { "Back Up Quillby..." };
    juce::TextButton restoreButton { "Restore..." };
    juce::TextButton backupFolderButton { "Change Backup Folder..." };
    juce::Label backupFolderLabel;
    BackupAndRestore backupAndRestore;
    juce::TextEditor historyText;
    juce::Label scaleLabel { "scaleLabel", "Scale" };
    juce::ComboBox scaleBox { "scaleBox" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingView)
};
