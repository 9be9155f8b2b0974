#pragma once
// A page that moves items between the device and the computer: the device's items on the
// left, the data directory's files on the right, import and export arrows between them,
// rename and delete under each list, and a folder button. One implementation serves the
// project page and the chord-set page; TransferKind holds what tells them apart on screen.
// The page holds the widgets and the dialogs; the checks, the requests and what the
// request layer's reports mean are its TransferController's (transfer/), which the
// command line shares.
//
// Threads: message thread only, except the HidSequenceManagerListener callbacks, which
// may arrive on the request layer's threads and are carried over to the message thread
// through the page's task box before they touch anything.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "AppArrowButton.h"
#include "AppImageButton.h"
#include "AppProgressWindow.h"
#include "ComponentCallTask.h"
#include "KeyboardFocusMark.h"
#include "NameCollisionDialog.h"
#include "TransferKind.h"
#include "View.h"
#include "devicelink/requests/HidSequenceManagerListener.h"
#include "infra/MessageThreadTaskBox.h"
#include "transfer/TransferController.h"

class TransferPage : public View,
                     public juce::ActionListener,
                     public juce::Button::Listener,
                     public juce::Timer,
                     public juce::TextEditor::Listener,
                     public HidSequenceManagerListener,
                     public juce::DragAndDropContainer,
                     public juce::DragAndDropTarget,
                     public juce::FileDragAndDropTarget,
                     private TransferController::Display
{
public:
    /** The line the computer side's delete confirmation adds. */
    static constexpr const char* kToTrashOne = "It goes to the trash, from where it can be restored.";
    static constexpr const char* kToTrashMany = "They go to the trash, from where they can be restored.";
    static constexpr int kTextEditorFontHeight = 15;
    static constexpr int kCounterFontHeight = 12;
    /** How far the mouse moves on a selected row before the rows are dragged. */
    static constexpr int kDragStartDistance = 8;

    explicit TransferPage (TransferKind kind);
    ~TransferPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** Files from elsewhere (the ABOUT page's kept copies) sent to the device as a drop onto
        the device list sends them: checked whole first, a name the device has asked about. */
    void sendToDevice (const juce::Array<juce::File>& files);
    /** Files from elsewhere copied into the data folder, each under a free name. */
    void copyIntoDataFolder (const juce::Array<juce::File>& files);

    /** The list or button the keyboard has moved the focus to, which shows a mark; null
        when the focus came by a click or is elsewhere. */
    juce::Component* keyboardFocusMarked() const { return focusMark.marked(); }
    void onTransitioned (bool isNowCurrent) override;

    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String& message) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void timerCallback() override;

    /** What the folder chooser hands back: an existing folder re-points the computer list
        and the data directory setting; anything else changes nothing. */
    void folderChosen (const juce::File& result);

    // Device callbacks shared by both item kinds (any thread).
    void connectionChanged() override;
    void sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;
    void receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;
    void transferCancelled (std::uint8_t dataType) override;

    // The parts a test drives as a user would.
    DeviceListComponent& getDeviceList() noexcept { return *deviceList; }
    ComputerListComponent& getComputerList() noexcept { return *pcList; }
    juce::Button& getFolderButton() noexcept { return folderButton; }
    juce::TextButton& getDeviceRenameButton() noexcept { return deviceRenameButton; }
    juce::TextButton& getDeviceDeleteButton() noexcept { return deviceDeleteButton; }
    juce::TextButton& getPcRenameButton() noexcept { return pcRenameButton; }
    juce::TextButton& getPcDeleteButton() noexcept { return pcDeleteButton; }
    juce::Button& getImportButton() noexcept { return importButton; }
    juce::Button& getExportButton() noexcept { return exportButton; }
    const juce::Label& getCounterLabel() const noexcept { return counterLabel; }
    const TransferKind& getKind() const noexcept { return kind; }
    const TransferController& getController() const noexcept { return controller; }
    /** For the ABOUT page's backup and restore, which run through this page's checks. */
    TransferController& getController() noexcept { return controller; }

    // Drag and drop: rows from one list onto the other move them as the arrows do; files
    // from the desktop onto the computer list are copied into the data directory, onto the
    // device list exported; computer rows dragged out to the desktop copy the files.
    static constexpr const char* kDeviceRowsDrag = "quillby-device-rows";
    static constexpr const char* kComputerRowsDrag = "quillby-computer-rows";
    bool isInterestedInDragSource (const SourceDetails& source) override;
    void itemDragEnter (const SourceDetails& source) override;
    void itemDragMove (const SourceDetails& source) override;
    void itemDragExit (const SourceDetails& source) override;
    void itemDropped (const SourceDetails& source) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool shouldDropFilesWhenDraggedExternally (const SourceDetails& source, juce::StringArray& files, bool& canMoveFiles) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    /** The list a drag hovers over now, and whether a drop there would be taken. */
    enum class DropTarget { none, deviceList, computerList };
    DropTarget getHoverTarget() const noexcept { return hoverTarget; }
    bool getHoverAccepts() const noexcept { return hoverAccepts; }

    /** Texts of the capacity lines as painted now (label + value); empty without a device. */
    juce::StringArray capacityTexts() const;
    /** The capacity figures as painted now ("--" while unknown); empty without a device. */
    juce::StringArray capacityValues() const;

protected:
    // The kind-specific callbacks of the named pages land here (any thread).
    void infoResponsed (int code, bool changed);
    void deleteResponsed (int code);
    void renameResponsed (int code);
    void importResponsed (int code);
    void queryExportResponsed (int code);
    void exportResponsed (int code);
    void readFileErrorOccurred();
    void deleteStarted();
    void renameStarted();
    void importStarted();
    void exportStarted();

private:
    enum class RenameTarget { device, computer };

    /** False on the message thread; otherwise posts the call there and answers true. */
    bool postedToMessageThread (std::function<void (TransferPage&)> call);
    /** Hands a report of the request layer to the controller, on the message thread. */
    void handOn (std::function<void (TransferController&)> report);

    void refreshDeviceSide();
    void setDeviceButtonsEnabled (bool enabled);

    void importFromDevice();
    /** The export arrow, Enter, or a drop of rows ('dragged': a name the device has already
        is asked about, where the arrow refuses it for one item). */
    void exportToDevice (bool dragged = false);
    void renameOnDevice();
    void deleteOnDevice();
    void renameOnComputer();
    void deleteOnComputer();
    void chooseFolder();

    void openRenameDialog (RenameTarget target, const juce::String& path);
    void renameDialogClosed (int result, RenameTarget target, const juce::String& path);

    /** "project HOUSE 124", or "3 projects". */
    juce::String deleteSubject (const juce::StringArray& names) const;
    /** The delete confirmation: "Deleting SUBJECT. Are you sure?", and a line more where given. */
    std::unique_ptr<juce::AlertWindow> openConfirmation (const juce::String& subject, const juce::String& moreText,
                                                         std::function<void (TransferPage&)> onOk);
    /** Shows the box modally; 'onOk' runs when it closes with result 1, if the page is still there. */
    void whenConfirmed (juce::AlertWindow& window, std::function<void (TransferPage&)> onOk);

    // What the controller asks of the window.
    void showWarning (const juce::String& title, const juce::String& text) override;
    void showStatusLine (const juce::String& text) override;
    void deviceItemsChanged() override;
    void computerFilesChanged() override;
    void openProgressWindow (const juce::String& title, const juce::String& message, bool hasCancel) override;
    void openBatchWindow (const juce::String& title, std::shared_ptr<const TransferBatch> batch,
                          std::atomic<bool>& finished) override;
    void askNameCollision (const juce::String& name, bool moreFollow) override;
    void askDeleteForGood (const juce::Array<juce::File>& files, const juce::String& reason) override;
    void openStepsWindow (const juce::String& title, std::function<juce::String()> status, std::atomic<bool>& finished) override;
    /** A progress window over 'sources' whose Cancel calls the controller's 'onCancel'. */
    void launchWindow (const juce::String& title, AppProgressWindow::Sources sources, void (TransferController::*onCancel)());

    /** RENAME acts on one item: it is off while two or more are selected. */
    void updateButtonsForSelection();
    void mouseUp (const juce::MouseEvent&) override;

    const TransferItemRules& rules() const noexcept { return controller.rules(); }

    /** The keys of a list: Enter sends the selection to the other side, Delete deletes it
        (with the confirmation), F2 renames it; each only where its button is enabled. */
    class ListKeys final : public juce::KeyListener
    {
    public:
        ListKeys (TransferPage& p, bool device) : page (p), deviceSide (device) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    private:
        TransferPage& page;
        const bool deviceSide;
    };

    const TransferKind kind;
    TransferController controller;
    juce::ReferenceCountedObjectPtr<infra::MessageThreadTaskBox> taskBox { new infra::MessageThreadTaskBox() };
    const ComponentCallTask<TransferPage>::Target callTarget { *this };

    std::unique_ptr<juce::LookAndFeel> pageLookAndFeel;
    std::unique_ptr<juce::LookAndFeel> deviceListLookAndFeel;
    std::unique_ptr<juce::LookAndFeel> pcListLookAndFeel;

    std::unique_ptr<DeviceListComponent> deviceList;
    std::unique_ptr<ComputerListComponent> pcList;
    AppImageButton folderButton { "folder_select_button", "folder_button.png" };
    juce::TextButton deviceRenameButton { "RENAME" };
    juce::TextButton deviceDeleteButton { "DELETE" };
    juce::TextButton pcRenameButton { "RENAME" };
    juce::TextButton pcDeleteButton { "DELETE" };
    AppArrowButton importButton { "import_button", 0.0f, juce::Colour (0xFF323232) };
    AppArrowButton exportButton { "export_button", 0.5f, juce::Colour (0xFF323232) };

    DropTarget targetAt (juce::Point<int> position) const;
    void hover (DropTarget target, bool accepts);
    DropTarget hoverTarget = DropTarget::none;
    bool hoverAccepts = false;
    KeyboardFocusMark focusMark { *this };

    ListKeys deviceListKeys { *this, true };
    ListKeys pcListKeys { *this, false };

    juce::Component counterHolder;
    juce::Label counterLabel;

    // After the counter: a dialog shows the counter as its child and goes first.
    std::unique_ptr<juce::FileChooser> folderChooser;
    std::unique_ptr<juce::AlertWindow> renameDialog;
    std::unique_ptr<NameCollisionDialog> nameCollisionDialog;
    std::unique_ptr<juce::AlertWindow> deviceDeleteConfirmation;
    std::unique_ptr<juce::AlertWindow> pcDeleteConfirmation;
    std::unique_ptr<juce::AlertWindow> forGoodConfirmation;

    /** The device item the open dialog is about. */
    int selectedDeviceId = -1;
    juce::String originalName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferPage)
};
