/*
 * Builds one transfer page, with the device list on the left, the PC/Mac list on the right and the
 * import and export arrows between them, from a TransferKind, and turns the user's clicks, keys
 * and drops into calls on a TransferController. The controller answers through this page's display
 * methods: warnings, status lines, list refreshes, name-collision questions and progress windows.
 * Reports from the request layer can arrive on another thread; postedToMessageThread and handOn
 * move them onto the task box's thread before the controller sees them. A timer asks for device
 * info only while the page is current and a device is connected, and onTransitioned keeps that
 * flag. Drags of rows between the lists, rows dragged out as files and files dropped in from
 * outside all share one hover outline, which is painted over the children.
 */
#include "TransferPage.h"

#include "ComponentCallTask.h"
#include "FlashingMessage.h"
#include "PageKeys.h"
#include "PageFrame.h"
#include "PageTimings.h"
#include "ShowWarning.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "infra/Log.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemNames.h"
#include "storage/RecoveryFolder.h"

namespace
{
// Black for the labels; the device label turns grey while no device is connected.
const juce::Colour kTextColour (0xFF000000);
const juce::Colour kGreyText (0xFF7D7D7D);

// Fixed sizes and areas in page pixels. Capacity line i is moved down by i * kCapacityLineHeight,
// so the third line's label starts at y 303 + 2 * 20 = 343.
constexpr int kLabelFontHeight = 15;
constexpr int kCapacityFontHeight = 14;
constexpr int kCapacityLineHeight = 20;
const juce::Rectangle<int> kDeviceLabelArea (15, 10, 160, 19);
const juce::Rectangle<int> kComputerLabelArea (410, 10, 80, 19);
const juce::Rectangle<int> kFirstCapacityLabel (115, 303, 200, kCapacityLineHeight);
const juce::Rectangle<int> kFirstCapacityValue (315, 303, 40, kCapacityLineHeight);
// Width of the holder for the character counter that is added to the rename dialog.
constexpr int kCounterWidth = 390;
} // namespace

// The initialisers read the member kind, not k, which has already been moved from. This works only
// if kind is declared before controller and the three look-and-feel members, because members are
// initialised in declaration order.
TransferPage::TransferPage (TransferKind k)
    : View (juce::Identifier (k.viewId)),
      kind (std::move (k)),
      controller (kind.item, makeTransferItemOps (kind.item)),
      pageLookAndFeel (kind.makePageLookAndFeel()),
      deviceListLookAndFeel (kind.makeDeviceListLookAndFeel()),
      pcListLookAndFeel (kind.makeComputerListLookAndFeel())
{
    // The controller reports back through this page: showWarning, deviceItemsChanged,
    // openBatchWindow and the other display methods further down.
    controller.setDisplay (this);
    // A device item this page deletes, or replaces with an export, is copied there first.
    controller.setRecoveryFolder (RecoveryFolder::location());
    // Both lists come from the kind's factories. They exist from here on, and every later use
    // dereferences them without a check.
    deviceList = kind.makeDeviceList();
    pcList = kind.makeComputerList();
    // The counter stays hidden inside counterHolder until openRenameDialog shows it and hands the
    // holder to the dialog.
    counterHolder.addChildComponent (counterLabel);

    // The page owns these look-and-feels; the destructor detaches them before the owning pointers
    // are destroyed.
    setLookAndFeel (pageLookAndFeel.get());
    deviceList->setLookAndFeel (deviceListLookAndFeel.get());
    pcList->setLookAndFeel (pcListLookAndFeel.get());
    addAndMakeVisible (*deviceList);
    addAndMakeVisible (*pcList);
    // A click that selects a second row turns RENAME off.
    deviceList->addMouseListener (this, true);
    pcList->addMouseListener (this, true);
    // Return, Delete/Backspace and F2 pressed inside a table are passed to the matching buttons by
    // ListKeys::keyPressed.
    deviceList->getTable().addKeyListener (&deviceListKeys);
    pcList->getTable().addKeyListener (&pcListKeys);

    // All seven buttons share this page as their listener, and buttonClicked tells them apart by
    // address.
    for (juce::Button* b : { static_cast<juce::Button*> (&folderButton), static_cast<juce::Button*> (&deviceRenameButton),
                             static_cast<juce::Button*> (&deviceDeleteButton), static_cast<juce::Button*> (&pcRenameButton),
                             static_cast<juce::Button*> (&pcDeleteButton), static_cast<juce::Button*> (&importButton),
                             static_cast<juce::Button*> (&exportButton) })
    {
        b->addListener (this);
        // Tab reaches the buttons; a click gives them no focus.
        b->setWantsKeyboardFocus (true);
        b->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (b);
    }
    // Tab goes round the page: the Quillby list and its buttons, the arrows, the PC/Mac list
    // and its buttons.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // The focus order runs from 1 to 9 in the order of this list: the device list gets 1 and
    // pcDeleteButton gets 9.
    int order = 0;
    for (juce::Component* c : { static_cast<juce::Component*> (deviceList.get()), static_cast<juce::Component*> (&deviceRenameButton),
                                static_cast<juce::Component*> (&deviceDeleteButton), static_cast<juce::Component*> (&importButton),
                                static_cast<juce::Component*> (&exportButton), static_cast<juce::Component*> (pcList.get()),
                                static_cast<juce::Component*> (&folderButton), static_cast<juce::Component*> (&pcRenameButton),
                                static_cast<juce::Component*> (&pcDeleteButton) })
        c->setExplicitFocusOrder (++order);

    // The device list sends "InvalidRowsChange" and "ValidRowsChange", which
    // actionListenerCallback turns into enabled or disabled device buttons.
    deviceList->getSelectionBroadcaster().addActionListener (this);
    // Registers for the request layer's reports (connection changes, answers and errors), which
    // may come from another thread.
    HidSequenceManager::getInstance()->addListener (this);

    // Sets up the device side for the connection state as it is now, before the first poll.
    refreshDeviceSide();
    // The interval comes from PageTimings. Each tick asks for device info only when
    // timerCallback's conditions hold.
    startTimer (PageTimings::current().infoPollMs);
}

// Undoes the key and selection listeners and stops the poll before the members go.
TransferPage::~TransferPage()
{
    deviceList->getTable().removeKeyListener (&deviceListKeys);
    pcList->getTable().removeKeyListener (&pcListKeys);
    stopTimer();
    deviceList->getSelectionBroadcaster().removeActionListener (this);
    // The dialogs and the chooser are destroyed while the page is still whole. Their callbacks
    // hold SafePointers, so a callback that runs later finds no page and does nothing.
    renameDialog = nullptr;
    deviceDeleteConfirmation = nullptr;
    pcDeleteConfirmation = nullptr;
    folderChooser = nullptr;
    // Detached here so that no component is left pointing at a look-and-feel when its owning
    // unique_ptr is destroyed.
    deviceList->setLookAndFeel (nullptr);
    pcList->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
void TransferPage::resized()
{
    // A fixed layout. The arrows sit at x 360 to 398, in the gap between the device list (which
    // ends at x 345) and the PC/Mac list (which starts at x 410).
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
    // An empty result while disconnected means that paint and capacityTexts draw no capacity lines
    // at all.
    juce::StringArray texts;
    if (! HidSequenceManager::getInstance()->isConnected())
        return texts;
    // There is one figure per capacity label, with -1 for an unknown figure. For example, {12, 40}
    // gives {"12", "40"}, but {12, -1} gives {"--", "--"}.
    const auto values = controller.operations().remainingCapacities();
    // The figures come from one answer: one unknown makes all of them unknown.
    const bool known = std::none_of (values.begin(), values.end(), [] (int v) { return v == -1; });
    for (const int v : values)
        texts.add (known ? juce::String (v) : juce::String ("--"));
    return texts;
}

// Joins each label with its value; the label's trailing space separates them. Past the end of
// capacityLabels, StringArray's [] gives an empty string, so an extra figure is shown without a
// label.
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
    // The frame is drawn for kind.tabIndex, so each kind highlights its own tab.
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
        // Line i is moved down by i * 20: the label is right-aligned in x 115 to 315, and the
        // value is left-aligned right after it in x 315 to 355.
        const int dy = i * kCapacityLineHeight;
        g.drawText (kind.capacityLabels[i], kFirstCapacityLabel.translated (0, dy), juce::Justification::centredRight, true);
        g.drawText (values[i], kFirstCapacityValue.translated (0, dy), juce::Justification::centredLeft, true);
    }
}

bool TransferPage::keyPressed (const juce::KeyPress& key)
{
    // Keys end at the page, but for the page switcher's and Tab (the window moves the focus
    // with it): none other travels on to the window.
    if (key.getKeyCode() == juce::KeyPress::tabKey && ! key.getModifiers().isCtrlDown())
    {
        // Returning false lets the window move the focus; focusMark only learns that Tab was used.
        focusMark.tabPressed();
        return false;
    }
    // Returns true, which consumes the key, for every key except the page switcher's. For those,
    // switchDirection is non-zero, and false lets them travel on.
    return pagekeys::switchDirection (key) == 0;
}

void TransferPage::onTransitioned (bool isNowCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    isCurrent = isNowCurrent;
    if (isNowCurrent)
    {
        // A message about another page's trouble does not belong on this one.
        FlashingMessage::getInstance()->setMessage ({});
        // Clears the list and the cached capacities, so the page never shows data left over from
        // its last visit.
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
    // Nothing is polled while the page is hidden or no device is connected.
    if (isCurrent && HidSequenceManager::getInstance()->isConnected())
        controller.operations().requestInfo();
}

void TransferPage::refreshDeviceSide()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool connected = HidSequenceManager::getInstance()->isConnected();
    deviceList->setEnabled (connected);
    // The order matters. The model is emptied and the capacities forgotten before refresh, so the
    // list and the capacity lines stay blank until the next info answer arrives.
    kind.clearDeviceList();
    controller.operations().forgetCapacities();
    deviceList->refresh();
    setDeviceButtonsEnabled (connected);
    exportButton.setEnabled (connected);
    repaint();
}

void TransferPage::setDeviceButtonsEnabled (bool enabled)
{
    // Rename needs at most one selected row, while delete and import work on any number of rows.
    // Example: with two rows selected and a device connected, only rename is off.
    deviceRenameButton.setEnabled (enabled && deviceList->getNumSelected() < 2);
    deviceDeleteButton.setEnabled (enabled);
    importButton.setEnabled (enabled);
}

void TransferPage::actionListenerCallback (const juce::String& message)
{
    // "ValidRowsChange" turns the buttons back on only while connected, so a valid selection never
    // enables them for a missing device.
    if (message == "InvalidRowsChange")
        setDeviceButtonsEnabled (false);
    else if (message == "ValidRowsChange" && HidSequenceManager::getInstance()->isConnected())
        setDeviceButtonsEnabled (true);
}

void TransferPage::textEditorTextChanged (juce::TextEditor& editor)
{
    counterLabel.setFont (juce::Font (static_cast<float> (kCounterFontHeight)));
    // Shows the length next to the limit, for example "(7/20)" for seven characters when
    // maxNameLength is 20.
    counterLabel.setText ("(" + juce::String (editor.getText().length()) + "/" + juce::String (rules().maxNameLength) + ")",
                          juce::dontSendNotification);
}

void TransferPage::buttonClicked (juce::Button* button)
{
    // Each button is matched by address to its action.
    if (button == &importButton) importFromDevice();
    else if (button == &exportButton) exportToDevice();
    else if (button == &deviceRenameButton) renameOnDevice();
    else if (button == &deviceDeleteButton) deleteOnDevice();
    else if (button == &pcRenameButton) renameOnComputer();
    else if (button == &pcDeleteButton) deleteOnComputer();
    else if (button == &folderButton) chooseFolder();
}

//==============================================================================
// The user's actions

namespace
{
juce::Array<TransferBatch::Item> deviceItems (const DeviceListComponent& list)
{
    // Each selected row becomes a batch item with its row index and name, an empty file and -1 as
    // the last field.
    juce::Array<TransferBatch::Item> items;
    for (const auto& row : list.getSelectedItems())
        items.add ({ row.index, row.name, {}, -1 });
    return items;
}
} // namespace

void TransferPage::importFromDevice()
{
    // The data folder is read at click time, so a folder chosen a moment ago is used.
    const auto folder = DirectorySettingManager::getInstance()->getDataDirectoryFolder();
    // Two or more rows go as one import batch; otherwise only the selected row is imported.
    if (deviceList->getNumSelected() > 1)
        controller.startBatch (TransferBatch::Job::import, deviceItems (*deviceList), folder);
    else
        controller.importItem (deviceList->getSelectedId(), deviceList->getSelectedName(), folder);
}

void TransferPage::exportToDevice (bool dragged)
{
    const auto item = pcList->getSelectedItem();
    // dragged is true only when exportToDevice is called from itemDropped. A single dragged row
    // whose name already exists on the device takes the batch path, the same as several rows do.
    const bool asked = dragged && item && controller.operations().nameExistsOnDevice (item->name);
    if (pcList->getNumSelected() > 1 || asked)
    {
        juce::Array<TransferBatch::Item> items;
        // The rows are read when the export starts, and each keeps its path and patterns.
        for (const auto& row : pcList->getSelectedItems())
            items.add ({ -1, row.name, juce::File (pcList->pathOf (row)), row.patterns });
        controller.startBatch (TransferBatch::Job::exportFiles, items, {}, true);
        return;
    }
    const auto path = pcList->getSelectedPath();
    // An empty path means no PC/Mac row is selected, so nothing is sent.
    if (path.isEmpty())
        return;
    // Uses the row's patterns when there is a selected item, and -1 otherwise.
    controller.exportFile (juce::File (path), pcList->getSelectedName(), item ? item->patterns : -1);
}

void TransferPage::renameOnDevice()
{
    if (deviceList->getNumSelected() > 1)
        return;
    // Stored in members because renameDialogClosed reads them after the modal dialog ends.
    selectedDeviceId = deviceList->getSelectedId();
    originalName = ItemNames::displayText (deviceList->getSelectedName());
    // An id below 0 or above maxDeviceId opens no dialog.
    if (! juce::isPositiveAndNotGreaterThan (selectedDeviceId, rules().maxDeviceId))
        return;
    openRenameDialog (RenameTarget::device, {});
}

void TransferPage::renameOnComputer()
{
    if (pcList->getNumSelected() > 1)
        return;
    originalName = ItemNames::displayText (pcList->getSelectedName());
    const auto path = pcList->getSelectedPath();
    // A file that no longer exists on disk opens no dialog.
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;
    openRenameDialog (RenameTarget::computer, path);
}

void TransferPage::openRenameDialog (RenameTarget target, const juce::String& path)
{
    // A new dialog replaces the one held before. The page keeps ownership, because enterModalState
    // below is told not to delete it.
    renameDialog = std::make_unique<juce::AlertWindow> ("Rename " + juce::String (rules().titleWord), juce::String(),
                                                        juce::MessageBoxIconType::NoIcon);
    renameDialog->addTextEditor ("text", {}, juce::String (rules().titleWord) + " Name:");
    auto* editor = renameDialog->getTextEditor ("text");
    editor->setFont (juce::Font (static_cast<float> (kTextEditorFontHeight)));
    editor->setText (originalName, true);
    editor->addListener (this);

    // The counter starts at the length of the original name; textEditorTextChanged keeps it
    // current as the user types.
    counterLabel.setFont (juce::Font (static_cast<float> (kCounterFontHeight)));
    counterLabel.setText ("(" + juce::String (originalName.length()) + "/" + juce::String (rules().maxNameLength) + ")",
                          juce::dontSendNotification);
    counterLabel.setVisible (true);
    counterHolder.setSize (kCounterWidth, kCounterFontHeight);
    counterLabel.setBounds (counterHolder.getLocalBounds());
    renameDialog->addCustomComponent (&counterHolder);

    // Result 1 means OK (also Return), and 0 means Cancel (also Escape).
    renameDialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    renameDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The SafePointer makes a callback that comes after the page is gone do nothing.
    juce::Component::SafePointer<TransferPage> self (this);
    renameDialog->enterModalState (true, juce::ModalCallbackFunction::create ([self, target, path] (int result) {
        if (auto* page = self.getComponent())
            page->renameDialogClosed (result, target, path);
    }), false);
    // Typing can start at once, without a click in the field.
    editor->grabKeyboardFocus();
}

void TransferPage::renameDialogClosed (int result, RenameTarget target, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto newName = [this] {
        // The text is read before the dialog is hidden. The dialog lives on in renameDialog until
        // it is replaced or the page is destroyed.
        auto* editor = renameDialog != nullptr ? renameDialog->getTextEditor ("text") : nullptr;
        return editor != nullptr ? editor->getText() : juce::String();
    }();
    if (renameDialog != nullptr)
        renameDialog->setVisible (false);

    // Any result other than OK ends here, so nothing is renamed.
    if (result != 1)
        return;
    // The file may have been moved or deleted while the dialog was open.
    if (target == RenameTarget::computer && ! juce::File (path).existsAsFile())
        return;
    // An unchanged name does nothing, even one the checks would refuse (a device name with
    // bytes shown as "?").
    if (newName == originalName)
        return;
    // checkNewName gives back a refusal with its texts, or nothing when the name is accepted. On a
    // refusal the user sees a warning, and no request is made. The device rename then gets both
    // the id recorded when the dialog opened and the id selected now.
    if (const auto refused = controller.checkNewName (newName))
    {
        showWarning (refused->text.title, refused->text.window);
        return;
    }

    // The list may have changed while the dialog was open: the item selected now counts.
    if (target == RenameTarget::device)
        controller.renameDeviceItem (selectedDeviceId, deviceList->getSelectedId(), newName);
    else
        controller.renameComputerFile (juce::File (path), newName);
}

juce::String TransferPage::deleteSubject (const juce::StringArray& names) const
{
    // One name gives the item word and that name, for example itemWord + " " + the name. Three
    // names give "3 " + itemWord + "s".
    if (names.size() == 1)
        return juce::String (rules().itemWord) + " " + ItemNames::displayText (names[0]);
    return juce::String (names.size()) + " " + rules().itemWord + "s";
}

std::unique_ptr<juce::AlertWindow> TransferPage::openConfirmation (const juce::String& subject, const juce::String& moreText,
                                                                   std::function<void (TransferPage&)> onOk)
{
    // The extra text goes on its own line only when there is some.
    auto window = std::make_unique<juce::AlertWindow> (
        "Delete " + juce::String (rules().titleWord),
        "Deleting " + subject + ". Are you sure?" + (moreText.isNotEmpty() ? "\n" + moreText : juce::String()),
        juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The window is already modal when it is returned. The caller has to keep the unique_ptr,
    // because the modal state does not delete the window.
    whenConfirmed (*window, std::move (onOk));
    return window;
}

void TransferPage::whenConfirmed (juce::AlertWindow& window, std::function<void (TransferPage&)> onOk)
{
    juce::Component::SafePointer<TransferPage> self (this);
    auto* shown = &window;
    // Every result hides the window, but onOk runs only for OK, and only when the page still
    // exists.
    window.enterModalState (true, juce::ModalCallbackFunction::create ([self, shown, onOk] (int result) {
        shown->setVisible (false);
        if (auto* page = self.getComponent(); page != nullptr && result == 1)
            onOk (*page);
    }), false);
}

void TransferPage::deleteOnDevice()
{
    // Where the device items are copied before they are deleted (the ABOUT page lists
    // them); looked up again each time, as the environment may change.
    controller.setRecoveryFolder (RecoveryFolder::location());
    if (deviceList->getNumSelected() > 1)
    {
        // The items are copied into the lambda, so the batch deletes the rows that were selected
        // when the user was asked, not when the user confirmed.
        const auto items = deviceItems (*deviceList);
        juce::StringArray names;
        for (const auto& item : items)
            names.add (item.name);
        // Clearing first destroys the earlier confirmation before the new one is built, so two are
        // never alive at the same time.
        deviceDeleteConfirmation = nullptr;
        deviceDeleteConfirmation = openConfirmation (deleteSubject (names), {},
                                                     [items] (TransferPage& p) { p.controller.startBatch (TransferBatch::Job::remove, items); });
        return;
    }
    selectedDeviceId = deviceList->getSelectedId();
    const auto name = deviceList->getSelectedName();
    // An id below 0 or above maxDeviceId asks nothing.
    if (! juce::isPositiveAndNotGreaterThan (selectedDeviceId, rules().maxDeviceId))
        return;
    deviceDeleteConfirmation = nullptr;
    // On OK, the controller gets the id recorded when the user was asked and the id selected now.
    deviceDeleteConfirmation = openConfirmation (deleteSubject ({ name }), {}, [] (TransferPage& p) {
        p.controller.deleteDeviceItem (p.selectedDeviceId, p.deviceList->getSelectedId());
    });
}

void TransferPage::deleteOnComputer()
{
    juce::StringArray names;
    juce::Array<juce::File> files;
    // Rows whose file no longer exists are skipped. If none are left, nothing is asked.
    for (const auto& row : pcList->getSelectedItems())
        if (const juce::File file (pcList->pathOf (row)); file.existsAsFile())
        {
            names.add (row.name);
            files.add (file);
        }
    if (files.isEmpty())
        return;
    pcDeleteConfirmation = nullptr;
    // The extra line about the trash is worded for one file or for several.
    pcDeleteConfirmation = openConfirmation (deleteSubject (names), files.size() == 1 ? kToTrashOne : kToTrashMany,
                                             [files] (TransferPage& p) { p.controller.deleteComputerFiles (files); });
}

void TransferPage::askDeleteForGood (const juce::Array<juce::File>& files, const juce::String& reason)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    // Asked for when the trash cannot be used; reason says why. The files are listed by name,
    // joined with ", ".
    forGoodConfirmation = std::make_unique<juce::AlertWindow> (
        "Delete " + juce::String (rules().titleWord),
        "The trash cannot be used: " + reason + ".\nDelete " + names.joinIntoString (", ") + " for good? This cannot be undone.",
        juce::MessageBoxIconType::WarningIcon);
    // This button has no Return key, so only a click deletes for good; Escape cancels.
    forGoodConfirmation->addButton ("Delete for Good", 1);
    forGoodConfirmation->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    whenConfirmed (*forGoodConfirmation, [files] (TransferPage& page) { page.controller.deleteComputerFilesForGood (files); });
}

void TransferPage::chooseFolder()
{
    // The chooser starts at the current data folder and allows folders to be picked. The page
    // holds it in folderChooser while it is open.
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
    // A cancelled chooser gives an empty path, and a folder that is gone is ignored.
    if (path.isEmpty() || ! result.exists())
        return;
    pcList->setDirectory (result);
    // The path is stored with forward slashes, for example "C:\Data" as "C:/Data".
    DirectorySettingManager::getInstance()->setDataDirectory (path.replaceCharacter ('\\', '/'));
    // Kept (files can still be exported from it), but the user hears now that imports will fail.
    if (const auto refused = controller.checkImportFolder (result))
    {
        // The warning is worded for choosing a folder, with the refusal's command-line text passed
        // on.
        const auto said = failuretext::forRefusal (refused->reason, failuretext::Action::chooseFolder, rules().item, refused->text.commandLine);
        showWarning (said.title, said.window);
    }
}

//==============================================================================
// What the request layer reports

bool TransferPage::postedToMessageThread (std::function<void (TransferPage&)> call)
{
    // On the task box's own thread this returns false, and the caller runs the call itself. From
    // any other thread the call is posted to callTarget, and the result is true.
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
    // Once on the right thread, the controller hears the new state first, and then the device side
    // is rebuilt.
    controller.connectionChanged (HidSequenceManager::getInstance()->isConnected());
    refreshDeviceSide();
}

void TransferPage::sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    // Send errors take the same path as receive errors.
    receiveErrorOccurred (dataType, result);
}

void TransferPage::receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    // Read before posting, so the posted call carries a plain bool.
    const bool show = kind.reportsLinkErrors;
    handOn ([=] (auto& c) { c.linkErrorOccurred (dataType, static_cast<int> (result), show); });
}

void TransferPage::transferCancelled (std::uint8_t dataType)
{
    handOn ([=] (auto& c) { c.transferCancelled (dataType); });
}

void TransferPage::handOn (std::function<void (TransferController&)> report)
{
    // The report reaches the controller in the same way, whether it was posted or run directly.
    if (! postedToMessageThread ([report] (TransferPage& p) { report (p.controller); }))
        report (controller);
}

// [=] copies code and changed into each call, so a posted call keeps its own values.
void TransferPage::infoResponsed (int code, bool changed) { handOn ([=] (auto& c) { c.infoResponsed (code, changed); }); }
void TransferPage::deleteResponsed (int code) { handOn ([=] (auto& c) { c.deleteResponsed (code); }); }
void TransferPage::renameResponsed (int code) { handOn ([=] (auto& c) { c.renameResponsed (code); }); }
void TransferPage::importResponsed (int code) { handOn ([=] (auto& c) { c.importResponsed (code); }); }
void TransferPage::queryExportResponsed (int code) { handOn ([=] (auto& c) { c.queryExportResponsed (code); }); }
void TransferPage::exportResponsed (int code) { handOn ([=] (auto& c) { c.exportResponsed (code); }); }
void TransferPage::deleteStarted() { handOn ([] (auto& c) { c.deleteStarted(); }); }
void TransferPage::renameStarted() { handOn ([] (auto& c) { c.renameStarted(); }); }
void TransferPage::importStarted() { handOn ([] (auto& c) { c.importStarted(); }); }
void TransferPage::exportStarted() { handOn ([] (auto& c) { c.exportStarted(); }); }

void TransferPage::readFileErrorOccurred()
{
    // This error is only written to the log; the user sees nothing.
    infra::writeLogLine ("read" + juce::String (rules().titleWord) + "FileErrorOccurred");
}

//==============================================================================
// What the controller asks of the window

void TransferPage::showWarning (const juce::String& boxTitle, const juce::String& text)
{
    ::showWarning ({ juce::MessageBoxIconType::WarningIcon, boxTitle, text });
}

void TransferPage::showStatusLine (const juce::String& text)
{
    // The shared status line, which onTransitioned clears when a page is entered.
    FlashingMessage::getInstance()->setMessage (text);
}

void TransferPage::deviceItemsChanged()
{
    deviceList->refresh();
    // The repaint also redraws the capacity lines and the device label.
    repaint();
}

void TransferPage::computerFilesChanged()
{
    pcList->refresh();
}

void TransferPage::openStepsWindow (const juce::String& windowTitle, std::function<juce::String()> status,
                                    std::atomic<bool>& finished)
{
    // Progress comes from the request layer's transfer watch. The caller's finished flag must
    // outlive the window, which reads it through a pointer.
    const auto watch = HidSequenceManager::getInstance()->getTransferWatch();
    AppProgressWindow::Sources sources;
    sources.progress = [progress = watch.progress] { return progress->load(); };
    sources.status = std::move (status);
    sources.finished = &finished;
    launchWindow (windowTitle, std::move (sources), &TransferController::cancelKeptCopy);
}

void TransferPage::launchWindow (const juce::String& windowTitle, AppProgressWindow::Sources sources,
                                 void (TransferController::*onCancel)())
{
    juce::Component::SafePointer<TransferPage> self (this);
    // Cancel calls the given controller method through a member pointer. It does nothing when the
    // page is gone.
    sources.cancel = [self, onCancel] {
        if (auto* page = self.getComponent())
            (page->controller.*onCancel)();
    };
    // The window deletes itself when it ends.
    (new AppProgressWindow (windowTitle, true, std::move (sources)))->launch();
}

void TransferPage::askNameCollision (const juce::String& name, bool moreFollow)
{
    juce::Component::SafePointer<TransferPage> self (this);
    // Any earlier dialog is destroyed first. The answer and the "for the rest" choice go back to
    // the controller.
    nameCollisionDialog = nullptr;
    nameCollisionDialog = std::make_unique<NameCollisionDialog> (rules().itemWord, name, moreFollow,
                                                                 [self] (TransferBatch::Collision answer, bool forTheRest) {
                                                                     if (auto* page = self.getComponent())
                                                                         page->controller.answerNameCollision (answer, forTheRest);
                                                                 });
}

void TransferPage::openBatchWindow (const juce::String& windowTitle, std::shared_ptr<const TransferBatch> batch,
                                    std::atomic<bool>& finished)
{
    auto* requests = HidSequenceManager::getInstance();
    const auto watch = requests->getTransferWatch();
    AppProgressWindow::Sources sources;
    // The lambdas hold the batch through shared_ptr, so it lives as long as the window's sources
    // do. The raw transfer progress is mapped through batch->progress.
    sources.progress = [batch, progress = watch.progress] { return batch->progress (progress->load()); };
    sources.status = [batch] { return batch->status(); };
    sources.finished = &finished;
    launchWindow (windowTitle, std::move (sources), &TransferController::cancelBatch);
}

bool TransferPage::ListKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Each handled key returns true even when its button is off, so the table never acts on it.
    const auto pressIfEnabled = [] (juce::Button& button) {
        if (button.isEnabled())
            button.triggerClick();
        return true;
    };
    // Return imports on the device side and exports on the PC/Mac side.
    if (key == juce::KeyPress::returnKey)
        return pressIfEnabled (deviceSide ? static_cast<juce::Button&> (page.importButton) : page.exportButton);
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
        return pressIfEnabled (deviceSide ? page.deviceDeleteButton : page.pcDeleteButton);
    if (key == juce::KeyPress::F2Key)
    {
        // The rename buttons are brought in line with the current selection before F2 checks
        // whether rename is enabled.
        page.updateButtonsForSelection();
        return pressIfEnabled (deviceSide ? page.deviceRenameButton : page.pcRenameButton);
    }
    return false;
}

//==============================================================================
// Drag and drop

TransferPage::DropTarget TransferPage::targetAt (juce::Point<int> position) const
{
    // Positions are page coordinates, and the device list is checked first.
    if (deviceList->getBounds().contains (position))
        return DropTarget::deviceList;
    if (pcList->getBounds().contains (position))
        return DropTarget::computerList;
    return DropTarget::none;
}

void TransferPage::hover (DropTarget target, bool accepts)
{
    // Repaints only when something changes. A position outside both lists never counts as
    // accepting.
    if (target == hoverTarget && accepts == hoverAccepts)
        return;
    hoverTarget = target;
    hoverAccepts = target != DropTarget::none && accepts;
    repaint();
}

void TransferPage::paintOverChildren (juce::Graphics& g)
{
    // The focus mark is drawn even when no drag is active.
    focusMark.paint (g);
    if (hoverTarget == DropTarget::none)
        return;
    const auto& list = hoverTarget == DropTarget::deviceList ? static_cast<const juce::Component&> (*deviceList) : *pcList;
    g.setColour (hoverAccepts ? juce::Colour (0xFF007DE1) : juce::Colour (0xFFC83232));
    // The outline lies 2 pixels outside the list and is 3 pixels thick, in one colour when the
    // drop would be accepted and another when it would be refused.
    g.drawRect (list.getBounds().expanded (2), 3);
}

void TransferPage::mouseDrag (const juce::MouseEvent& event)
{
    // A drag starts only past kDragStartDistance, never with the popup-menu button, and never
    // while another drag is running.
    if (isDragAndDropActive() || event.getDistanceFromDragStart() < kDragStartDistance || event.mods.isPopupMenu())
        return;
    // Device rows can be dragged only while import is enabled. PC/Mac rows may also be dragged to
    // other applications.
    if (deviceList->isParentOf (event.eventComponent) && deviceList->getNumSelected() > 0 && importButton.isEnabled())
        startDragging (kDeviceRowsDrag, deviceList.get());
    else if (pcList->isParentOf (event.eventComponent) && pcList->getNumSelected() > 0)
        startDragging (kComputerRowsDrag, pcList.get(), juce::ScaledImage(), true);
}

bool TransferPage::shouldDropFilesWhenDraggedExternally (const SourceDetails& source, juce::StringArray& files, bool& canMoveFiles)
{
    // Only PC/Mac rows leave the program as files, given by their paths.
    if (source.description.toString() != kComputerRowsDrag)
        return false;
    for (const auto& row : pcList->getSelectedItems())
        files.add (pcList->pathOf (row));
    canMoveFiles = false; // copies: the data directory keeps its files
    return ! files.isEmpty();
}

bool TransferPage::isInterestedInDragSource (const SourceDetails& source)
{
    const auto what = source.description.toString();
    // Both kinds of row drag are watched. Whether a drop is accepted depends on where it lands.
    return what == kDeviceRowsDrag || what == kComputerRowsDrag;
}

void TransferPage::itemDragEnter (const SourceDetails& source)
{
    itemDragMove (source);
}

void TransferPage::itemDragMove (const SourceDetails& source)
{
    const auto target = targetAt (source.localPosition);
    const bool fromDevice = source.description.toString() == kDeviceRowsDrag;
    // Device rows are accepted only over the PC/Mac list, and PC/Mac rows only over the device
    // list while export is enabled. A row dropped back onto its own list shows the refused
    // outline.
    hover (target, (fromDevice && target == DropTarget::computerList)
                       || (! fromDevice && target == DropTarget::deviceList && exportButton.isEnabled()));
}

void TransferPage::itemDragExit (const SourceDetails&)
{
    hover (DropTarget::none, false);
}

void TransferPage::itemDropped (const SourceDetails& source)
{
    // The hover state is worked out again at the drop point and read before the outline is
    // cleared.
    itemDragMove (source);
    const bool accepted = hoverAccepts;
    const auto target = hoverTarget;
    hover (DropTarget::none, false);
    if (! accepted)
        return;
    if (target == DropTarget::computerList)
        importFromDevice();
    else
        exportToDevice (true);
}

bool TransferPage::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every file is looked at, so that a wrong one is named rather than silently ignored.
    return true;
}

// Entering is handled the same as the first move.
void TransferPage::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragMove (files, x, y);
}

void TransferPage::fileDragMove (const juce::StringArray& files, int x, int y)
{
    const auto target = targetAt ({ x, y });
    // Every file must have the kind's extension; std::all_of is true for an empty list. The PC/Mac
    // list accepts at any time, and the device list only while export is enabled.
    const bool allOfTheKind = std::all_of (files.begin(), files.end(), [this] (const juce::String& path) {
        return juce::File (path).hasFileExtension (rules().extension);
    });
    hover (target, allOfTheKind && (target == DropTarget::computerList || exportButton.isEnabled()));
}

void TransferPage::fileDragExit (const juce::StringArray&)
{
    hover (DropTarget::none, false);
}

void TransferPage::filesDropped (const juce::StringArray& paths, int x, int y)
{
    // The extension is not checked here. checkDroppedFiles checks every file and handles the ones
    // it refuses.
    const auto target = targetAt ({ x, y });
    hover (DropTarget::none, false);
    if (target == DropTarget::none)
        return;
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        files.add (juce::File (path));
    // Every file is checked before anything is copied or sent.
    if (! controller.checkDroppedFiles (files))
        return;
    // Over the device list while export is off, the files are checked but nothing is sent.
    if (target == DropTarget::computerList)
        controller.copyFilesInto (files, pcList->getDirectory());
    else if (exportButton.isEnabled())
        controller.exportFiles (files, true);
}

void TransferPage::sendToDevice (const juce::Array<juce::File>& files)
{
    // The files are checked before the connection, so a wrong file is reported even without a
    // device.
    if (! controller.checkDroppedFiles (files))
        return;
    if (! HidSequenceManager::getInstance()->isConnected())
    {
        // Without a device, the user gets the export refusal for notConnected, and nothing is
        // sent.
        const auto text = failuretext::forRefusal (failuretext::Refusal::notConnected, failuretext::Action::exportItem, rules().item);
        showWarning (text.title, text.window);
        return;
    }
    controller.exportFiles (files, true);
}

void TransferPage::copyIntoDataFolder (const juce::Array<juce::File>& files)
{
    // Copies into the folder that the PC/Mac list shows, only when every file passes the check.
    if (controller.checkDroppedFiles (files))
        controller.copyFilesInto (files, pcList->getDirectory());
}

void TransferPage::updateButtonsForSelection()
{
    // The device rename button is only ever turned off here, never on. The PC/Mac rename button
    // follows the selection: on for zero or one row.
    deviceRenameButton.setEnabled (deviceRenameButton.isEnabled() && deviceList->getNumSelected() < 2);
    pcRenameButton.setEnabled (pcList->getNumSelected() < 2);
}

void TransferPage::mouseUp (const juce::MouseEvent&)
{
    // Because of the nested mouse listeners, this runs after a click in either list.
    updateButtonsForSelection();
}

void TransferPage::openProgressWindow (const juce::String& windowTitle, const juce::String& message, bool hasCancel)
{
    // Progress, the finished flag and cancel all come from the request layer's transfer watch.
    const auto watch = HidSequenceManager::getInstance()->getTransferWatch();
    // The window deletes itself when it ends.
    (new AppProgressWindow (windowTitle, message, hasCancel, watch.progress, watch.finished, watch.cancel))->launch();
}
