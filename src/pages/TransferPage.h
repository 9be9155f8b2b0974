#pragma once
// A page that moves items between the device and the computer: the device's items on the
// left, the data directory's files on the right, import and export arrows between them,
// rename and delete under each list, and a folder button. One implementation serves the
// project page and the chord-set page; TransferKind holds what tells them apart.
//
// Threads: message thread only, except the HidSequenceManagerListener callbacks, which
// may arrive on the request layer's threads and are carried over to the message thread
// through the page's task box before they touch anything.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "AppArrowButton.h"
#include "AppImageButton.h"
#include "ComponentCallTask.h"
#include "TransferKind.h"
#include "View.h"
#include "devicelink/requests/HidSequenceManagerListener.h"
#include "infra/MessageThreadTaskBox.h"

class TransferPage : public View,
                     public juce::ActionListener,
                     public juce::Button::Listener,
                     public juce::Timer,
                     public juce::TextEditor::Listener,
                     public HidSequenceManagerListener
{
public:
    static constexpr int kTextEditorFontHeight = 15;
    static constexpr int kCounterFontHeight = 12;

    explicit TransferPage (TransferKind kind);
    ~TransferPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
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

    void refreshDeviceSide();
    void setDeviceButtonsEnabled (bool enabled);

    void importFromDevice();
    void exportToDevice();
    void renameOnDevice();
    void deleteOnDevice();
    void renameOnComputer();
    void deleteOnComputer();
    void chooseFolder();

    void openRenameDialog (RenameTarget target, const juce::String& path);
    void renameDialogClosed (int result, RenameTarget target, const juce::String& path);
    /** Checks 1 to 3 of a new name; false (after telling the user) when one fails. */
    bool acceptNewName (const juce::String& newName);
    void renameDeviceItem (const juce::String& newName);
    /** The first of the device-side checks of a rename or delete that fails ("" when none). */
    juce::String deviceItemRefusal (const juce::String& action, int idNow) const;
    void renameComputerFile (const juce::File& file, const juce::String& newName);

    std::unique_ptr<juce::AlertWindow> openConfirmation (const juce::String& name,
                                                         std::function<void (TransferPage&)> onOk);
    void deleteConfirmedOnDevice();
    void deleteConfirmedOnComputer (const juce::String& path);

    void openProgressWindow (const juce::String& title, const juce::String& message, bool hasCancel);
    void warn (const juce::String& title, const juce::String& message) const;
    juce::String refusal (const juce::String& action, const juce::String& reason) const;
    /** "Quillby is busy." for a busy device, the communication-error text for any other code. */
    static juce::String busyOrError (int code);
    juce::String title (const char* verb) const { return juce::String (verb) + " " + kind.titleWord; }

    const TransferKind kind;
    const std::unique_ptr<TransferItemOps> ops;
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

    juce::Component counterHolder;
    juce::Label counterLabel;

    // After the counter: a dialog shows the counter as its child and goes first.
    std::unique_ptr<juce::FileChooser> folderChooser;
    std::unique_ptr<juce::AlertWindow> renameDialog;
    std::unique_ptr<juce::AlertWindow> deviceDeleteConfirmation;
    std::unique_ptr<juce::AlertWindow> pcDeleteConfirmation;

    int selectedDeviceId = -1;
    juce::String originalName;
    /** The title of the import or export running now; empty when none runs. */
    juce::String runningTransfer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferPage)
};
