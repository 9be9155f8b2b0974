/*
 * Runs the pattern page. The device's pattern goes to a file through a drag from the MIDI icon or
 * through the menu's save, and a file goes to the device through the drop area or the menu's send.
 * The preview fetches on its own, and request-layer callbacks do their work in tasks posted to the
 * message thread. A press on the icon followed by a drag starts one conversion. Its result goes to
 * saveTarget when a menu save is pending; otherwise it becomes readyFile while the press holds, a
 * later drag hands it to the operating system, and the release re-arms the page.
 */
#include "PatternDataComponent.h"

#include "LastUsedFolder.h"
#include "PatternPageTexts.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "infra/Log.h"
#include "pages/FlashingMessage.h"
#include "pages/ResourceImage.h"
#include "pages/ShowWarning.h"
#include "pattern/midi/PatternDataManager.h"
#include "protocol/DataTypes.h"
#include "protocol/ResultCodes.h"

namespace
{
const juce::Colour kEnabledText (0xFF000000);
const juce::Colour kDisabledText (0xFF7D7D7D);
constexpr float kTextHeight = 15.0f;
constexpr int kImageMargin = 40;
constexpr int kDropPictureOffsetX = 87;
constexpr int kDividerMargin = 20;
/** Both boxes start at "8 bar". */
constexpr int kStartItemId = 4;
// Used both to build the item texts and, in selectedBars, to cut the number back out of them.
const char* const kBarSuffix = " bar";
const char* const kMidiSuffix = ".mid";

// Ids count from 1 in list order, so id 4 is the fourth entry, 8 bars, in both lists.
void fillLengthBox (juce::ComboBox& box, std::initializer_list<int> bars)
{
    int id = 1;
    for (const int b : bars)
        box.addItem (juce::String (b) + kBarSuffix, id++);
    box.setSelectedId (kStartItemId, juce::dontSendNotification);
}

void warn (const juce::String& text)
{
    showWarning ({ juce::MessageBoxIconType::WarningIcon, {}, text });
}

/** One line of text in its box; where the typeface runs wider than the layout was made for,
    the line is narrowed rather than cut short. */
void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    // drawFittedText may squeeze the single line down to 60 % of its width before it starts
    // cutting it.
    constexpr float kNarrowestScale = 0.6f;
    g.drawFittedText (text, box, justification, 1, kNarrowestScale);
}

bool defaultExternalDrag (const juce::StringArray& files, juce::Component& source, std::function<void()> finished)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, &source, std::move (finished));
}
} // namespace

// Members are built in declaration order, so previewState exists before preview takes it; the
// dialogs and the drag can later be replaced through the setters.
PatternDataComponent::PatternDataComponent()
    : midiIcon ("smf_file_icon.png"),
      dropAreaPicture ("drop_area_icon.png"),
      convertingBar (std::make_unique<ConvertingBar>()),
      fileDropArea (std::make_unique<FileDropArea>()),
      preview (std::make_unique<PatternPreviewComponent> (previewState)),
      fileDialogs (std::make_unique<NativePatternFileDialogs>()),
      externalDrag (&defaultExternalDrag)
{
    preview->onRefresh = [this] { fetchPreview(); };
    preview->onOpen = [this] { openPreviewWindow(); };
    addAndMakeVisible (preview.get());
    // A right click on the preview opens the page's menu, as it did on the picture there before.
    preview->addMouseListener (this, false);

    fillLengthBox (exportLengthBox, { 1, 2, 4, 8, 16, 32 });
    fillLengthBox (importLengthBox, { 1, 2, 4, 8 });
    addAndMakeVisible (exportLengthBox);
    addAndMakeVisible (importLengthBox);

    // The bar starts hidden and shows only while a conversion runs.
    addChildComponent (convertingBar.get());
    addAndMakeVisible (fileDropArea.get());
    fileDropArea->addActionListener (this);
    // A right click on the drop area opens the page's menu too.
    fileDropArea->addMouseListener (this, false);
}

PatternDataComponent::~PatternDataComponent()
{
    // The preview and the drop area are members destroyed only after this body, so they must stop
    // calling back into this component first.
    preview->removeMouseListener (this);
    fileDropArea->removeMouseListener (this);
    fileDropArea->removeActionListener (this);
}

void PatternDataComponent::onMessageThread (std::function<void (PatternDataComponent&)> f)
{
    // Always posts: the task carries callTarget and f and goes through postTask.
    postTask (new ComponentCallTask<PatternDataComponent> (callTarget, std::move (f)));
}

void PatternDataComponent::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    pattern::PatternDataManager::getInstance()->resetPatternInfo();
    const bool connected = HidSequenceManager::getInstance()->isConnected();
    if (! connected)
    {
        // The running conversion ended with the device; the press still held ends with its release.
        saveTarget = juce::File();
        showConvertingBar (false);
    }
    setEnabled (connected);
    // With both numbers unknown, followPatternInfo takes the next numbers as the baseline rather
    // than as a change, since this refresh already fetches under them.
    shownTrack = shownPattern = pattern::PatternDataManager::kUnknown;
    if (! connected)
        previewState.showNoDevice();
    else if (isShowing())
        fetchPreview();
    repaint();
}

void PatternDataComponent::fetchPreview()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* requests = HidSequenceManager::getInstance();
    if (! requests->isConnected())
        return;
    // The preview is fetched over the same number of bars that a drag or a save would export.
    pattern::PatternDataManager::getInstance()->setExportLength (selectedBars (exportLengthBox));
    requests->requestPatternPreview();
    // The fetching status is what followPatternInfo checks to spot a fetch that went missing.
    previewState.showFetching();
}

void PatternDataComponent::openPreviewWindow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (previewWindow == nullptr)
    {
        // The window is made once, with previewState and a refresh that calls fetchPreview; it is
        // centred only when made, and later calls just show and raise it.
        previewWindow = std::make_unique<PatternPreviewWindow> (previewState, [this] { fetchPreview(); });
        previewWindow->centreAroundComponent (this, PatternPreviewWindow::kStartWidth, PatternPreviewWindow::kStartHeight);
    }
    previewWindow->setVisible (true);
    previewWindow->toFront (true);
}

bool PatternDataComponent::patternFetchOnItsWay()
{
    auto& requestor = HidSequenceManager::getInstance()->getRequestor();
    // A fetch counts as on its way while it is reserved as the next request or is the one running.
    return requestor.getReservedDataType() == datatype::kImportPatternData
           || requestor.getCurrentDataType() == datatype::kImportPatternData;
}

void PatternDataComponent::followPatternInfo()
{
    const auto* data = pattern::PatternDataManager::getInstance();
    const int track = data->getTrackNumber(), patternNumber = data->getPatternNumber();
    if (track == pattern::PatternDataManager::kUnknown || patternNumber == pattern::PatternDataManager::kUnknown)
        return;
    // The first numbers after a refresh are the ones the page's own fetch was made under.
    const bool changed = shownTrack != pattern::PatternDataManager::kUnknown && (track != shownTrack || patternNumber != shownPattern);
    // Example: with 2/5 shown, info of 2/6 is a change and brings a new fetch; right after refresh
    // shownTrack is unknown, so the same numbers bring none.
    shownTrack = track;
    shownPattern = patternNumber;
    // A fetch that went missing (its reservation replaced by the user's request, or its
    // transfer cancelled) is asked for again; a drag's or a save's whose answer is being
    // converted (the bar shows) is not missing.
    const bool lost = previewState.getStatus() == PatternPreviewState::Status::fetching && ! patternFetchOnItsWay()
                      && ! convertingBar->isVisible();
    if ((changed || lost) && isShowing())
        fetchPreview();
}

void PatternDataComponent::conversionAbandoned()
{
    // With an empty file and kFailure, finishSave clears the target and, when no press is held,
    // hides the bar; it copies nothing and warns of nothing.
    JUCE_ASSERT_MESSAGE_THREAD
    if (saveTarget != juce::File())
        finishSave ({}, resultcode::kFailure);
}

juce::Rectangle<int> PatternDataComponent::getMidiIconBounds() const
{
    // Kept equal to where paint draws the icon: on a 600 x 300 page the icon starts at (230, 185).
    return { getWidth() / 2 - kIconOffsetX, getHeight() - kIconOffsetBottom, midiIcon.getWidth(), midiIcon.getHeight() };
}

juce::Rectangle<int> PatternDataComponent::getDropPictureBounds() const
{
    return { 3 * getWidth() / 4 - kDropPictureOffsetX, kImageMargin, dropAreaPicture.getWidth(), dropAreaPicture.getHeight() };
}

juce::String PatternDataComponent::getTrackText() const
{
    const auto* data = pattern::PatternDataManager::getInstance();
    return patternpage::numberText (data->getTrackNumber(), data->getTrackNumber(), data->getPatternNumber());
}

juce::String PatternDataComponent::getPatternText() const
{
    const auto* data = pattern::PatternDataManager::getInstance();
    return patternpage::numberText (data->getPatternNumber(), data->getTrackNumber(), data->getPatternNumber());
}

void PatternDataComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto textColour = isEnabled() ? kEnabledText : kDisabledText;

    g.fillAll (juce::Colours::white);
    g.setColour (textColour);
    g.drawRect (getLocalBounds(), 1);
    // The divider is drawn only when the page is taller than twice the margin, 40 pixels, so its
    // height stays positive.
    if (h - kDividerMargin > kDividerMargin)
        g.fillRect (w / 2, kDividerMargin, 1, h - 2 * kDividerMargin);

    // When disabled, the page leaves out the icon, the drop picture and the pattern numbers, and
    // draws the rest in grey.
    if (isEnabled())
    {
        midiIcon.drawAt (g, w / 2 - kIconOffsetX, h - kIconOffsetBottom);
        dropAreaPicture.drawAt (g, 3 * w / 4 - kDropPictureOffsetX, kImageMargin);

        g.setColour (textColour);
        g.setFont (juce::Font (kTextHeight, juce::Font::bold));
        const auto left = juce::Justification::centredLeft;
        drawLine (g, "Current Pattern", { 235, 60, 110, 20 }, left);
        drawLine (g, "Track", { 245, 80, 50, 20 }, left);
        drawLine (g, "Pattern", { 245, 100, 50, 20 }, left);
        drawLine (g, getTrackText(), { 295, 80, 30, 20 }, left);
        drawLine (g, getPatternText(), { 295, 100, 30, 20 }, left);
    }

    g.setColour (textColour);
    g.setFont (juce::Font (kTextHeight));
    drawLine (g, "Length", { 110, h - 55, 50, 25 }, juce::Justification::centredLeft);
    drawLine (g, "Length", { w / 2 + 110, h - 55, 50, 25 }, juce::Justification::centredLeft);
    drawLine (g, "Drag icon to get MIDI file.", { 0, h - 110, w / 2 - 40, 30 }, juce::Justification::centredBottom);
    drawLine (g, "Drop MIDI file to send Quillby.", { w / 2, h - 110, w / 2, 30 }, juce::Justification::centredBottom);
}

void PatternDataComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The drop area covers the whole right half, so right clicks there reach the page through its
    // mouse listener.
    fileDropArea->setBounds (w / 2, 0, w / 2, h);
    preview->setBounds (kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight);
    convertingBar->setBounds (40, h - 75, w / 2 - 120, 8);
    exportLengthBox.setBounds (160, h - 55, w / 2 - 270, 25);
    importLengthBox.setBounds (w / 2 + 160, h - 55, w / 2 - 270, 25);
}

int PatternDataComponent::selectedBars (const juce::ComboBox& box)
{
    // Reads the number from the shown text rather than the item id: "16 bar" gives 16.
    return box.getText().upToFirstOccurrenceOf (kBarSuffix, false, false).getIntValue();
}

void PatternDataComponent::showConvertingBar (bool shouldShow)
{
    convertingBar->setVisible (shouldShow);
}

// ---- device to file ---------------------------------------------------------------

void PatternDataComponent::mouseDown (const juce::MouseEvent& e)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (e.mods.isPopupMenu())
    {
        // A menu click is handled first, so it never marks a press on the icon.
        makeContextMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition());
        return;
    }
    // Events from the preview and the drop area also arrive here through the mouse listeners; only
    // a press on this component inside the icon counts.
    pressedOnIcon = e.eventComponent == this && getMidiIconBounds().contains (e.getPosition());
}

void PatternDataComponent::mouseDrag (const juce::MouseEvent& e)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! pressedOnIcon || e.mods.isPopupMenu() || ! isEnabled())
        return;

    // With a converted file waiting, this drag hands that file over instead of converting again.
    if (readyFile != juce::File())
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            if (container->isDragAndDropActive())
                return;
        showConvertingBar (false);
        // The finish callback may run after the page is gone, hence the SafePointer; readyFile is
        // cleared only when a drag really started, so a refused drag is tried again on the next
        // movement.
        juce::Component::SafePointer<PatternDataComponent> self (this);
        // The operating system's drag takes the mouse until the drop: its end is the release.
        if (externalDrag (juce::StringArray (readyFile.getFullPathName()), *this, [self] {
                if (self != nullptr)
                    self->releaseGesture();
            }))
            readyFile = juce::File();
        return;
    }

    // Clearing armed makes one press start one conversion; while a menu save is converting, a
    // press starts none.
    if (armed && saveTarget == juce::File())
    {
        armed = false;
        startDeviceToFileConversion();
    }
}

void PatternDataComponent::mouseUp (const juce::MouseEvent& e)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (e.mods.isPopupMenu())
        return;
    releaseGesture();
}

void PatternDataComponent::releaseGesture()
{
    // Ending a gesture drops any unused converted file and arms the next press.
    readyFile = juce::File();
    armed = true;
    pressedOnIcon = false;
    // While a menu save waits for its conversion, the bar stays; finishSave hides it.
    if (saveTarget == juce::File())
        showConvertingBar (false);
}

void PatternDataComponent::startDeviceToFileConversion()
{
    // The export length is set before the request, so the request goes out with the length chosen
    // now.
    pattern::PatternDataManager::getInstance()->setExportLength (selectedBars (exportLengthBox));
    HidSequenceManager::getInstance()->requestImportPatternData();
    showConvertingBar (true);
    // Marking the preview as fetching while the bar shows keeps followPatternInfo from asking
    // again.
    previewState.showFetching();
}

void PatternDataComponent::saveCurrentPatternAsMidiFile()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isEnabled() || saveTarget != juce::File())
        return;
    juce::Component::SafePointer<PatternDataComponent> self (this);
    const auto suggestion = lastusedfolder::startFolder().getChildFile ("pattern.mid");
    fileDialogs->chooseFileToSave (suggestion, [self] (const juce::File& chosen) {
        // The folder is remembered even when the page has gone or been disabled in the meantime.
        if (chosen != juce::File())
            lastusedfolder::remember (chosen.getParentDirectory());
        if (self == nullptr || chosen == juce::File() || ! self->isEnabled())
            return;
        // Only .mid is kept as the extension: "song" and "song.txt" both become "song.mid".
        self->saveTarget = chosen.hasFileExtension (kMidiSuffix) ? chosen : chosen.withFileExtension (kMidiSuffix);
        self->startDeviceToFileConversion();
    });
}

void PatternDataComponent::finishSave (const juce::File& converted, int code)
{
    // The target is copied out and cleared first, so a new save may begin whatever the copy does.
    const auto target = saveTarget;
    saveTarget = juce::File();
    if (armed)
        showConvertingBar (false);   // otherwise a press is still held: the bar goes with its release
    // Failure codes were already warned of in importPatternDataResponsed; here only a failed copy
    // of a good file warns.
    if (code == resultcode::kSuccess && ! converted.copyFileTo (target))
        warn ("The MIDI file could not be saved as " + target.getFullPathName() + ".");
}

void PatternDataComponent::importPatternDataResponsed (juce::File midiFile, int code)
{
    // When isOwnThread is false, the call re-posts itself with its arguments and returns.
    if (! isOwnThread())
        return onMessageThread ([midiFile, code] (PatternDataComponent& c) { c.importPatternDataResponsed (midiFile, code); });

    if (code != resultcode::kSuccess)
        warn (patternpage::importFailure (code));

    // A pending save takes the file first; otherwise a success becomes the drag's file only while
    // the press that started it is still held.
    if (saveTarget != juce::File())
        finishSave (midiFile, code);
    else if (code == resultcode::kSuccess && ! armed)
        readyFile = midiFile;   // a release in the meantime has armed the page again: no drag
}

// ---- file to device ---------------------------------------------------------------

void PatternDataComponent::actionListenerCallback (const juce::String& droppedPath)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const int bars = selectedBars (importLengthBox);
    // The path is kept for the preview's caption, used once the device accepts the file.
    sentFile = juce::File (droppedPath);
    // The import length is set before the query that starts the transfer.
    pattern::PatternDataManager::getInstance()->setImportLength (bars);
    HidSequenceManager::getInstance()->requestQueryExportablePattern (juce::File (droppedPath));
}

void PatternDataComponent::sendMidiFileToDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isEnabled())
        return;
    juce::Component::SafePointer<PatternDataComponent> self (this);
    // The chosen file goes through offerFile, so the same extension, enable and temporary-folder
    // checks as for a drop apply.
    fileDialogs->chooseMidiFileToSend (lastusedfolder::startFolder(), [self] (const juce::File& chosen) {
        if (chosen != juce::File())
            lastusedfolder::remember (chosen.getParentDirectory());
        if (self != nullptr && chosen != juce::File())
            self->fileDropArea->offerFile (chosen);
    });
}

juce::PopupMenu PatternDataComponent::makeContextMenu()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Component::SafePointer<PatternDataComponent> self (this);
    // Items are greyed out while the page is disabled or a save is pending.
    const bool usable = isEnabled() && saveTarget == juce::File();
    juce::PopupMenu menu;
    const auto add = [&menu, usable] (int id, const char* text, std::function<void()> action) {
        juce::PopupMenu::Item item (text);
        item.itemID = id;
        item.isEnabled = usable;
        item.action = std::move (action);
        menu.addItem (std::move (item));
    };
    // The menu runs asynchronously, so each action checks the SafePointer first.
    add (kMenuSave, kMenuSaveText, [self] {
        if (self != nullptr)
            self->saveCurrentPatternAsMidiFile();
    });
    add (kMenuSend, kMenuSendText, [self] {
        if (self != nullptr)
            self->sendMidiFileToDevice();
    });
    return menu;
}

void PatternDataComponent::setFileDialogs (std::unique_ptr<PatternFileDialogs> dialogs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    fileDialogs = std::move (dialogs);
}

void PatternDataComponent::setExternalDrag (ExternalDrag drag)
{
    JUCE_ASSERT_MESSAGE_THREAD
    externalDrag = std::move (drag);
}

// ---- the other request-layer callbacks -------------------------------------------

void PatternDataComponent::connectionChanged()
{
    onMessageThread ([] (PatternDataComponent& c) { c.refresh(); });
}

void PatternDataComponent::getPatternInfoResponsed (int code)
{
    onMessageThread ([code] (PatternDataComponent& c) {
        // On success the message is set to an empty string; otherwise it is set to the failure
        // text.
        FlashingMessage::getInstance()->setMessage (code == resultcode::kSuccess ? juce::String() : patternpage::patternInfoFailure (code));
        if (code == resultcode::kSuccess)
            c.followPatternInfo();
        c.repaint();
    });
}

void PatternDataComponent::queryExportPatternResponsed (int code)
{
    // On success the request layer goes on with the transfer.
    if (code != resultcode::kSuccess)
        onMessageThread ([code] (PatternDataComponent&) { warn (patternpage::queryFailure (code)); });
}

void PatternDataComponent::exportPatternDataResponsed (int code)
{
    // When the manager has no quantised preview, the preview stays as it was.
    onMessageThread ([code] (PatternDataComponent& c) {
        if (code != resultcode::kSuccess)
            return warn (patternpage::exportFailure (code));
        // The device took the block: it is what the preview shows now.
        if (auto sent = pattern::PatternDataManager::getInstance()->getQuantisedPreview())
            c.previewState.showSentFile (std::move (sent), c.sentFile.getFileName());
    });
}

void PatternDataComponent::patternPreviewResponsed (int code, HidDeviceManager::eResult link)
{
    onMessageThread ([code, link] (PatternDataComponent& c) {
        // The device may have gone between posting and running; then nothing from this answer is
        // shown.
        if (! HidSequenceManager::getInstance()->isConnected())
            return;
        // A link failure is reported before the result code is looked at.
        if (link != HidDeviceManager::kResultSuccess)
            c.previewState.showFailure (patternpage::linkFailure (datatype::kImportPatternData, link));
        else if (code != resultcode::kSuccess)
            c.previewState.showFailure (patternpage::importFailure (code));
        else
            c.previewState.showDevicePattern (pattern::PatternDataManager::getInstance()->getDevicePreview());
    });
}

void PatternDataComponent::readSmfErrorOccurred()
{
    onMessageThread ([] (PatternDataComponent&) { warn (patternpage::kMidiFileNotConverted); });
}

void PatternDataComponent::sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult)
{
    // The main window reports the failure; a save waiting for it is over.
    if (dataType == datatype::kImportPatternData)
        onMessageThread ([] (PatternDataComponent& c) { c.conversionAbandoned(); });
}

// Receive errors end a waiting save just as send errors do.
void PatternDataComponent::receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    sendErrorOccurred (dataType, result);
}
