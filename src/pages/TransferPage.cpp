#include "TransferPage.h"

#include "AppProgressWindow.h"
#include "ComponentCallTask.h"
#include "FlashingMessage.h"
#include "PageFrame.h"
#include "PageTimings.h"
#include "ShowWarning.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "devicelink/requests/RequestCodes.h"
#include "infra/Log.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemFileFormat.h"
#include "protocol/ItemNameRules.h"
#include "storage/ItemNames.h"

namespace
{
// Data types of a kind, counted from its info request.
constexpr int kDeleteOffset = 1;
constexpr int kRenameOffset = 2;
constexpr int kLastOffset = 5;

const juce::Colour kTextColour (0xFF000000);
const juce::Colour kGreyText (0xFF7D7D7D);

constexpr int kLabelFontHeight = 15;
constexpr int kCapacityFontHeight = 14;
constexpr int kCapacityLineHeight = 20;
const juce::Rectangle<int> kDeviceLabelArea (15, 10, 160, 19);
const juce::Rectangle<int> kComputerLabelArea (410, 10, 80, 19);
const juce::Rectangle<int> kFirstCapacityLabel (115, 303, 200, kCapacityLineHeight);
const juce::Rectangle<int> kFirstCapacityValue (315, 303, 40, kCapacityLineHeight);
constexpr int kCounterWidth = 390;
} // namespace

TransferPage::TransferPage (TransferKind k)
    : View (juce::Identifier (k.viewId)),
      kind (std::move (k)),
      ops (kind.makeOps()),
      pageLookAndFeel (kind.makePageLookAndFeel()),
      deviceListLookAndFeel (kind.makeDeviceListLookAndFeel()),
      pcListLookAndFeel (kind.makeComputerListLookAndFeel())
{
    deviceList = kind.makeDeviceList();
    pcList = kind.makeComputerList();
    counterHolder.addChildComponent (counterLabel);

    setLookAndFeel (pageLookAndFeel.get());
    deviceList->setLookAndFeel (deviceListLookAndFeel.get());
    pcList->setLookAndFeel (pcListLookAndFeel.get());
    addAndMakeVisible (*deviceList);
    addAndMakeVisible (*pcList);

    for (juce::Button* b : { static_cast<juce::Button*> (&folderButton), static_cast<juce::Button*> (&deviceRenameButton),
                             static_cast<juce::Button*> (&deviceDeleteButton), static_cast<juce::Button*> (&pcRenameButton),
                             static_cast<juce::Button*> (&pcDeleteButton), static_cast<juce::Button*> (&importButton),
                             static_cast<juce::Button*> (&exportButton) })
    {
        b->addListener (this);
        b->setWantsKeyboardFocus (false);
        addAndMakeVisible (b);
    }

    deviceList->getSelectionBroadcaster().addActionListener (this);
    HidSequenceManager::getInstance()->addListener (this);

    refreshDeviceSide();
    startTimer (PageTimings::current().infoPollMs);
}

TransferPage::~TransferPage()
{
    stopTimer();
    deviceList->getSelectionBroadcaster().removeActionListener (this);
    renameDialog = nullptr;
    deviceDeleteConfirmation = nullptr;
    pcDeleteConfirmation = nullptr;
    folderChooser = nullptr;
    deviceList->setLookAndFeel (nullptr);
    pcList->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
void TransferPage::resized()
{
    deviceList->setBounds (15, 39, 330, 235);
    pcList->setBounds (410, 39, 390, 235);
    folderButton.setBounds (776, 10, 24, 24);
    deviceRenameButton.setBounds (200, 279, 70, 24);
    deviceDeleteButton.setBounds (275, 279, 70, 24);
    pcRenameButton.setBounds (655, 279, 70, 24);
    pcDeleteButton.setBounds (730, 279, 70, 24);
    importButton.setBounds (360, 114, 38, 38);
    exportButton.setBounds (360, 172, 38, 38);
}

juce::StringArray TransferPage::capacityValues() const
{
    juce::StringArray texts;
    if (! HidSequenceManager::getInstance()->isConnected())
        return texts;
    const auto values = ops->remainingCapacities();
    // The figures come from one answer: one unknown makes all of them unknown.
    const bool known = std::none_of (values.begin(), values.end(), [] (int v) { return v == -1; });
    for (const int v : values)
        texts.add (known ? juce::String (v) : juce::String ("--"));
    return texts;
}

juce::StringArray TransferPage::capacityTexts() const
{
    juce::StringArray lines;
    const auto values = capacityValues();
    for (int i = 0; i < values.size(); ++i)
        lines.add (kind.capacityLabels[i] + values[i]);
    return lines;
}

void TransferPage::paint (juce::Graphics& g)
{
    paintPageFrame (g, *this, kind.tabIndex);

    const bool connected = HidSequenceManager::getInstance()->isConnected();
    g.setFont (juce::Font (static_cast<float> (kLabelFontHeight)));
    g.setColour (connected ? kTextColour : kGreyText);
    g.drawText ("Quillby", kDeviceLabelArea, juce::Justification::bottomLeft, true);
    g.setColour (kTextColour);
    g.drawText ("PC/Mac", kComputerLabelArea, juce::Justification::bottomLeft, true);

    const auto values = capacityValues();
    g.setFont (juce::Font (static_cast<float> (kCapacityFontHeight)));
    for (int i = 0; i < values.size(); ++i)
    {
        const int dy = i * kCapacityLineHeight;
        g.drawText (kind.capacityLabels[i], kFirstCapacityLabel.translated (0, dy), juce::Justification::centredRight, true);
        g.drawText (values[i], kFirstCapacityValue.translated (0, dy), juce::Justification::centredLeft, true);
    }
}

bool TransferPage::keyPressed (const juce::KeyPress&)
{
    // Keys end at the page; none travels on to the window.
    return true;
}

void TransferPage::onTransitioned (bool isNowCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    isCurrent = isNowCurrent;
    if (isNowCurrent)
    {
        // A message about another page's trouble does not belong on this one.
        FlashingMessage::getInstance()->setMessage ({});
        refreshDeviceSide();
    }
    else
    {
        // A request reserved but not yet sent belongs to the page the user has left.
        HidSequenceManager::getInstance()->getRequestor().clearReservation();
    }
}

void TransferPage::timerCallback()
{
    if (isCurrent && HidSequenceManager::getInstance()->isConnected())
        ops->requestInfo();
}

void TransferPage::refreshDeviceSide()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool connected = HidSequenceManager::getInstance()->isConnected();
    deviceList->setEnabled (connected);
    ops->forgetDeviceSide();
    deviceList->refresh();
    setDeviceButtonsEnabled (connected);
    exportButton.setEnabled (connected);
    repaint();
}

void TransferPage::setDeviceButtonsEnabled (bool enabled)
{
    deviceRenameButton.setEnabled (enabled);
    deviceDeleteButton.setEnabled (enabled);
    importButton.setEnabled (enabled);
}

void TransferPage::actionListenerCallback (const juce::String& message)
{
    if (message == "InvalidRowsChange")
        setDeviceButtonsEnabled (false);
    else if (message == "ValidRowsChange" && HidSequenceManager::getInstance()->isConnected())
        setDeviceButtonsEnabled (true);
}

void TransferPage::textEditorTextChanged (juce::TextEditor& editor)
{
    counterLabel.setFont (juce::Font (static_cast<float> (kCounterFontHeight)));
    counterLabel.setText ("(" + juce::String (editor.getText().length()) + "/" + juce::String (kind.maxNameLength) + ")",
                          juce::dontSendNotification);
}

void TransferPage::buttonClicked (juce::Button* button)
{
    if (button == &importButton) importFromDevice();
    else if (button == &exportButton) exportToDevice();
    else if (button == &deviceRenameButton) renameOnDevice();
    else if (button == &deviceDeleteButton) deleteOnDevice();
    else if (button == &pcRenameButton) renameOnComputer();
    else if (button == &pcDeleteButton) deleteOnComputer();
    else if (button == &folderButton) chooseFolder();
}

//==============================================================================
// Texts

juce::String TransferPage::busyOrError (int code)
{
    return code == resultcode::kBusy ? juce::String ("Quillby is busy.") : resultcode::communicationErrorText (code);
}

juce::String TransferPage::refusal (const juce::String& action, const juce::String& reason) const
{
    return "Could not " + action + " this " + kind.itemWord + ". " + reason;
}

void TransferPage::warn (const juce::String& boxTitle, const juce::String& message) const
{
    showWarning ({ juce::MessageBoxIconType::WarningIcon, boxTitle, message });
}

//==============================================================================
// The user's actions

void TransferPage::importFromDevice()
{
    selectedDeviceId = deviceList->getSelectedId();
    const auto name = deviceList->getSelectedName();
    if (! juce::isPositiveAndNotGreaterThan (selectedDeviceId, kind.maxDeviceId))
        return;
    ops->setImportName (name);
    ops->requestImport (static_cast<std::uint8_t> (selectedDeviceId));
}

void TransferPage::exportToDevice()
{
    const auto name = pcList->getSelectedName();
    const auto path = pcList->getSelectedPath();
    const auto item = pcList->getSelectedItem();
    const int patternCount = item ? item->patterns : -1;

    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;
    if (ops->nameExistsOnDevice (name))
    {
        warn ({}, "Could not load this " + kind.itemWord + ". A " + kind.itemWord + " with the same name already exists.");
        return;
    }
    ops->requestQueryExport (juce::File (path), patternCount);
}

void TransferPage::renameOnDevice()
{
    selectedDeviceId = deviceList->getSelectedId();
    originalName = ItemNames::displayText (deviceList->getSelectedName());
    if (! juce::isPositiveAndNotGreaterThan (selectedDeviceId, kind.maxDeviceId))
        return;
    openRenameDialog (RenameTarget::device, {});
}

void TransferPage::renameOnComputer()
{
    originalName = ItemNames::displayText (pcList->getSelectedName());
    const auto path = pcList->getSelectedPath();
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;
    openRenameDialog (RenameTarget::computer, path);
}

void TransferPage::openRenameDialog (RenameTarget target, const juce::String& path)
{
    renameDialog = std::make_unique<juce::AlertWindow> (title ("Rename"), juce::String(), juce::MessageBoxIconType::NoIcon);
    renameDialog->addTextEditor ("text", {}, kind.titleWord + " Name:");
    auto* editor = renameDialog->getTextEditor ("text");
    editor->setFont (juce::Font (static_cast<float> (kTextEditorFontHeight)));
    editor->setText (originalName, true);
    editor->addListener (this);

    counterLabel.setFont (juce::Font (static_cast<float> (kCounterFontHeight)));
    counterLabel.setText ("(" + juce::String (originalName.length()) + "/" + juce::String (kind.maxNameLength) + ")",
                          juce::dontSendNotification);
    counterLabel.setVisible (true);
    counterHolder.setSize (kCounterWidth, kCounterFontHeight);
    counterLabel.setBounds (counterHolder.getLocalBounds());
    renameDialog->addCustomComponent (&counterHolder);

    renameDialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    renameDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<TransferPage> self (this);
    renameDialog->enterModalState (true, juce::ModalCallbackFunction::create ([self, target, path] (int result) {
        if (auto* page = self.getComponent())
            page->renameDialogClosed (result, target, path);
    }), false);
    editor->grabKeyboardFocus();
}

void TransferPage::renameDialogClosed (int result, RenameTarget target, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto newName = [this] {
        auto* editor = renameDialog != nullptr ? renameDialog->getTextEditor ("text") : nullptr;
        return editor != nullptr ? editor->getText() : juce::String();
    }();
    if (renameDialog != nullptr)
        renameDialog->setVisible (false);

    if (result != 1)
        return;
    if (target == RenameTarget::computer && ! juce::File (path).existsAsFile())
        return;
    if (! acceptNewName (newName) || newName == originalName)
        return;

    if (target == RenameTarget::device)
        renameDeviceItem (newName);
    else
        renameComputerFile (juce::File (path), newName);
}

bool TransferPage::acceptNewName (const juce::String& newName)
{
    const auto boxTitle = title ("Rename");
    if (newName.length() > kind.maxNameLength)
        warn (boxTitle, "Please name " + kind.itemWord + " within " + juce::String (kind.maxNameLength) + " characters.");
    else if (newName.isEmpty())
        warn (boxTitle, "Please name " + kind.itemWord + " with at least one character.");
    else if (! itemname::isValidName (newName))
        warn (boxTitle, "A " + kind.itemWord
                            + " name cannot contain double-byte characters and the following characters (./\\?*:\"<> | ~).");
    else
        return true;
    return false;
}

juce::String TransferPage::deviceItemRefusal (const juce::String& action, int idNow) const
{
    if (! HidSequenceManager::getInstance()->isConnected())
        return refusal (action, "Quillby is not connected.");
    // The item in use is the one the dialog was opened for; existence counts for the item selected now.
    if (ops->itemInUse() >= 0 && selectedDeviceId == ops->itemInUse())
        return refusal (action, "The " + kind.itemWord + " is being used by Quillby.");
    if (! ops->idExistsOnDevice (idNow))
        return refusal (action, "The " + kind.itemWord + " does not exist.");
    return {};
}

void TransferPage::renameDeviceItem (const juce::String& newName)
{
    // The list may have changed while the dialog was open: the item selected now counts.
    const int idNow = deviceList->getSelectedId();
    auto refused = deviceItemRefusal ("rename", idNow);
    if (refused.isEmpty() && ops->nameExistsOnDevice (newName))
        refused = refusal ("rename", "A " + kind.itemWord + " with the same name already exists.");

    if (refused.isNotEmpty())
        warn (title ("Rename"), refused);
    else
        ops->requestRename (static_cast<std::uint8_t> (idNow), newName);
}

void TransferPage::renameComputerFile (const juce::File& file, const juce::String& newName)
{
    if (! ItemFileFormat::writeNameField (file, newName))
    {
        warn (title ("Rename"), refusal ("rename", "The file is open in another program."));
        return;
    }
    pcList->refresh();
}

std::unique_ptr<juce::AlertWindow> TransferPage::openConfirmation (const juce::String& name,
                                                                   std::function<void (TransferPage&)> onOk)
{
    auto window = std::make_unique<juce::AlertWindow> (
        title ("Delete"), "Deleting " + kind.itemWord + " " + ItemNames::displayText (name) + ". Are you sure?",
        juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<TransferPage> self (this);
    auto* shown = window.get();
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self, shown, onOk] (int result) {
        shown->setVisible (false);
        if (auto* page = self.getComponent(); page != nullptr && result == 1)
            onOk (*page);
    }), false);
    return window;
}

void TransferPage::deleteOnDevice()
{
    selectedDeviceId = deviceList->getSelectedId();
    const auto name = deviceList->getSelectedName();
    if (! juce::isPositiveAndNotGreaterThan (selectedDeviceId, kind.maxDeviceId))
        return;
    deviceDeleteConfirmation = nullptr;
    deviceDeleteConfirmation = openConfirmation (name, [] (TransferPage& p) { p.deleteConfirmedOnDevice(); });
}

void TransferPage::deleteConfirmedOnDevice()
{
    const int idNow = deviceList->getSelectedId();
    if (const auto refused = deviceItemRefusal ("delete", idNow); refused.isNotEmpty())
        warn (title ("Delete"), refused);
    else
        ops->requestDelete (static_cast<std::uint8_t> (idNow));
}

void TransferPage::deleteOnComputer()
{
    const auto name = pcList->getSelectedName();
    const auto path = pcList->getSelectedPath();
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;
    pcDeleteConfirmation = nullptr;
    pcDeleteConfirmation = openConfirmation (name, [path] (TransferPage& p) { p.deleteConfirmedOnComputer (path); });
}

void TransferPage::deleteConfirmedOnComputer (const juce::String& path)
{
    const juce::File file (path);
    if (! file.existsAsFile())
        return;
    if (! file.deleteFile())
    {
        warn (title ("Delete"), refusal ("delete", "The file is open in another program."));
        return;
    }
    pcList->refresh();
}

void TransferPage::chooseFolder()
{
    folderChooser = std::make_unique<juce::FileChooser> (juce::String(),
                                                         DirectorySettingManager::getInstance()->getDataDirectoryFolder(),
                                                         "*.*", true);
    juce::Component::SafePointer<TransferPage> self (this);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [self] (const juce::FileChooser& chooser) {
                                    if (auto* page = self.getComponent())
                                        page->folderChosen (chooser.getResult());
                                });
}

void TransferPage::folderChosen (const juce::File& result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto path = result.getFullPathName();
    if (path.isEmpty() || ! result.exists())
        return;
    pcList->setDirectory (result);
    DirectorySettingManager::getInstance()->setDataDirectory (path.replaceCharacter ('\\', '/'));
}

//==============================================================================
// What the request layer reports

bool TransferPage::postedToMessageThread (std::function<void (TransferPage&)> call)
{
    if (taskBox->isOwnThread())
        return false;
    taskBox->postTask (new ComponentCallTask<TransferPage> (callTarget, std::move (call)));
    return true;
}

void TransferPage::connectionChanged()
{
    // Posted rather than run under the message-manager lock: the request layer's thread
    // must never wait for the message thread, which may itself be waiting for it at shutdown.
    if (postedToMessageThread ([] (TransferPage& p) { p.connectionChanged(); }))
        return;

    if (! HidSequenceManager::getInstance()->isConnected() && runningTransfer.isNotEmpty())
    {
        // The request layer has ended the transfer and closes its progress window; nothing
        // of it was kept on either side, and the user must know it did not happen.
        warn (runningTransfer, "The transfer did not finish. Quillby is no longer connected.");
        runningTransfer.clear();
    }
    refreshDeviceSide();
}

void TransferPage::sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    receiveErrorOccurred (dataType, result);
}

void TransferPage::receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    if (! kind.reportsLinkErrors || dataType < kind.infoDataType || dataType > kind.infoDataType + kLastOffset)
        return;
    if (postedToMessageThread ([dataType, result] (TransferPage& p) { p.receiveErrorOccurred (dataType, result); }))
        return;

    const int code = static_cast<int> (result);
    const int offset = dataType - kind.infoDataType;
    // A running transfer stays marked: when the error came from an unplug, the user is told
    // that too once the connection is seen gone.
    if (offset == 0)
        FlashingMessage::getInstance()->setMessage ("Get " + kind.titleWord + " Info | " + resultcode::communicationErrorText (code));
    else
        warn (offset == kDeleteOffset ? title ("Delete") : offset == kRenameOffset ? title ("Rename") : juce::String(),
              resultcode::communicationErrorText (code));
}

void TransferPage::infoResponsed (int code, bool changed)
{
    if (postedToMessageThread ([code, changed] (TransferPage& p) { p.infoResponsed (code, changed); }))
        return;

    if (code == resultcode::kSuccess)
    {
        FlashingMessage::getInstance()->setMessage ({});
        if (changed)
        {
            deviceList->refresh();
            repaint();
        }
    }
    else
    {
        const auto prefix = "Get " + kind.titleWord + " Info | ";
        FlashingMessage::getInstance()->setMessage (prefix + (busyOrError (code)));
    }
}

void TransferPage::deleteResponsed (int code)
{
    if (postedToMessageThread ([code] (TransferPage& p) { p.deleteResponsed (code); }))
        return;
    if (code != resultcode::kSuccess)
        warn (title ("Delete"), busyOrError (code));
}

void TransferPage::renameResponsed (int code)
{
    if (postedToMessageThread ([code] (TransferPage& p) { p.renameResponsed (code); }))
        return;
    if (code != resultcode::kSuccess)
        warn (title ("Rename"), busyOrError (code));
}

void TransferPage::importResponsed (int code)
{
    if (postedToMessageThread ([code] (TransferPage& p) { p.importResponsed (code); }))
        return;
    runningTransfer.clear();
    if (code == resultcode::kSuccess)
        pcList->refresh();
    else
        warn ({}, busyOrError (code));
}

void TransferPage::queryExportResponsed (int code)
{
    if (postedToMessageThread ([code] (TransferPage& p) { p.queryExportResponsed (code); }))
        return;
    if (code == resultcode::kSuccess)
        return;
    if (code == resultcode::kBusy)
        warn ({}, "Quillby is busy.");
    else if (code == resultcode::kNoRoom)
        warn ({}, "Cannot load the " + kind.itemWord + ". Not enough space on Quillby.");
    else
        warn ({}, resultcode::communicationErrorText (code));
}

void TransferPage::exportResponsed (int code)
{
    if (postedToMessageThread ([code] (TransferPage& p) { p.exportResponsed (code); }))
        return;
    runningTransfer.clear();
    if (code != resultcode::kSuccess)
        warn ({}, resultcode::communicationErrorText (code));
}

void TransferPage::readFileErrorOccurred()
{
    infra::writeLogLine ("read" + kind.titleWord + "FileErrorOccurred");
}

void TransferPage::deleteStarted()
{
    if (postedToMessageThread ([] (TransferPage& p) { p.deleteStarted(); }))
        return;
    openProgressWindow (title ("Delete"), "Deleting...", false);
}

void TransferPage::renameStarted()
{
    if (postedToMessageThread ([] (TransferPage& p) { p.renameStarted(); }))
        return;
    openProgressWindow (title ("Rename"), "Renaming...", false);
}

void TransferPage::importStarted()
{
    if (postedToMessageThread ([] (TransferPage& p) { p.importStarted(); }))
        return;
    runningTransfer = title ("Import");
    openProgressWindow (runningTransfer, "Transferring...", true);
}

void TransferPage::exportStarted()
{
    if (postedToMessageThread ([] (TransferPage& p) { p.exportStarted(); }))
        return;
    runningTransfer = title ("Export");
    openProgressWindow (runningTransfer, "Transferring...", true);
}

void TransferPage::openProgressWindow (const juce::String& windowTitle, const juce::String& message, bool hasCancel)
{
    const auto watch = HidSequenceManager::getInstance()->getTransferWatch();
    // The window deletes itself when it ends.
    (new AppProgressWindow (windowTitle, message, hasCancel, watch.progress, watch.finished, watch.cancel))->launch();
}
