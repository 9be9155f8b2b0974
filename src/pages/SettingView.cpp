/*
 * Lays out the ABOUT page at fixed pixel positions and routes its controls. Button clicks go to
 * buttonClicked, which opens the manual or starts a backup, a restore or a folder choice through
 * BackupAndRestore. The recovered-items box hands files to the PROJECT or CHORDSET page after
 * switching to it, and the scale box stores and applies a window scale. BackupAndRestore reaches
 * the transfer controllers by calling back into this page each time it needs them, and its
 * onChanged refreshes the folder label and the records. refreshRecords rereads the kept items and
 * the last history lines each time the page becomes current.
 */
#include "SettingView.h"

#include "PageKeys.h"

#include "FlashingMessage.h"
#include "PageFrame.h"
#include "infra/Debugger.h"
#include "infra/DefaultApplication.h"
#include "infra/ExecutablePath.h"
#include "ChordsetView.h"
#include "ProjectView.h"
#include "TransferPage.h"
#include "ViewDispatcher.h"
#include "WindowScale.h"
#include "storage/AppPreferences.h"
#include "storage/TransferHistory.h"

namespace
{
// QUILLBY_VERSION_TEXT is the project version set in the top CMakeLists.txt.
constexpr const char* kVersionText = QUILLBY_VERSION_TEXT;
constexpr float kTextHeight = 16.0f;
// Fixed layout as x, y, width and height in pixels. The left column holds the version, buttons,
// backup folder and scale; the right column, from x 370, holds the recovered items and then the
// history.
const juce::Rectangle<int> kVersionLabelArea { 49, 80, 90, 50 };
const juce::Rectangle<int> kVersionTextArea { 145, 80, 200, 50 };
const juce::Rectangle<int> kManualButtonArea { 40, 40, 65, 30 };
const juce::Rectangle<int> kRecoveredArea { 370, 30, 430, 185 };
const juce::Rectangle<int> kHistoryTitleArea { 370, 222, 430, 20 };
const juce::Rectangle<int> kHistoryArea { 370, 244, 430, 88 };
const juce::Rectangle<int> kBackUpButtonArea { 40, 150, 150, 28 };
const juce::Rectangle<int> kRestoreButtonArea { 200, 150, 110, 28 };
const juce::Rectangle<int> kBackupFolderTitleArea { 40, 188, 300, 18 };
const juce::Rectangle<int> kBackupFolderArea { 40, 206, 310, 36 };
const juce::Rectangle<int> kBackupFolderButtonArea { 40, 246, 170, 26 };
// Below the backup folder, in the left column.
const juce::Rectangle<int> kScaleLabelArea { 40, 288, 50, 24 };
const juce::Rectangle<int> kScaleBoxArea { 90, 288, 120, 24 };
// At most this many of the newest history lines are shown.
constexpr int kHistoryLines = 30;
} // namespace

SettingView::SettingView()
    : View (juce::Identifier (kViewId)),
      backupAndRestore ([this] {
          // The pages are looked up afresh on every call, so a missing page gives null in its
          // place rather than a stale pointer.
          auto* projects = transferPage (true);
          auto* chordsets = transferPage (false);
          return std::pair<TransferController*, TransferController*> (projects != nullptr ? &projects->getController() : nullptr,
                                                                      chordsets != nullptr ? &chordsets->getController() : nullptr);
      })
{
    // Reset in the destructor before the lookAndFeel member is destroyed.
    setLookAndFeel (&lookAndFeel);
    manualButton.addListener (this);
    addAndMakeVisible (manualButton);
    addAndMakeVisible (recovered);
    // projects selects the page: true sends to the PROJECT page, false to the CHORDSET page. The
    // file list is captured by value because the action runs only after the page switch.
    recovered.onSend = [this] (const juce::Array<juce::File>& files, bool projects) {
        handToTransferPage (projects, [files] (TransferPage& page) { page.sendToDevice (files); });
    };
    recovered.onSave = [this] (const juce::Array<juce::File>& files, bool projects) {
        handToTransferPage (projects, [files] (TransferPage& page) { page.copyIntoDataFolder (files); });
    };
    // One listener serves all buttons; buttonClicked tells them apart by pointer.
    for (auto* button : { &backUpButton, &restoreButton, &backupFolderButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
    backupFolderLabel.setFont (juce::Font (13.0f));
    backupFolderLabel.setJustificationType (juce::Justification::topLeft);
    backupFolderLabel.setBorderSize ({});
    // A scale of 1.0 keeps a long path from being squeezed; the tooltip set in showBackupFolder
    // carries the full text.
    backupFolderLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (backupFolderLabel);
    // Whenever BackupAndRestore reports a change, the folder label and the records are read again.
    backupAndRestore.onChanged = [this] {
        showBackupFolder();
        refreshRecords();
    };
    showBackupFolder();
    historyText.setMultiLine (true, false);
    historyText.setReadOnly (true);
    historyText.setScrollbarsShown (true);
    historyText.setCaretVisible (false);
    historyText.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    addAndMakeVisible (historyText);

    scaleLabel.setFont (juce::Font (13.0f));
    scaleLabel.setBorderSize ({});
    scaleLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (scaleLabel);
    // Each fixed choice uses its percent as its item id, e.g. 150 for "150%". The automatic choice
    // uses kAutomaticScaleId, which scaleChosen maps back.
    for (const int percent : windowscale::kChoices)
        scaleBox.addItem (percent == windowscale::kAutomatic ? juce::String ("Automatic") : juce::String (percent) + "%",
                          percent == windowscale::kAutomatic ? kAutomaticScaleId : percent);
    // The stored percent goes through offeredChoice before it is selected. It is set without
    // notification so scaleChosen does not run during construction.
    const int stored = windowscale::offeredChoice (AppPreferences::windowScalePercent());
    scaleBox.setSelectedId (stored == windowscale::kAutomatic ? kAutomaticScaleId : stored, juce::dontSendNotification);
    scaleBox.onChange = [this] { scaleChosen(); };
    scaleBox.setTitle ("Scale");
    addAndMakeVisible (scaleBox);
    // Keyboard focus lets keyPressed catch keys while this page is shown.
    setWantsKeyboardFocus (true);
}

SettingView::~SettingView()
{
    // Listeners are removed and the look-and-feel is reset before the members go, so no component
    // is left referring to lookAndFeel after it is destroyed.
    manualButton.removeListener (this);
    for (auto* button : { &backUpButton, &restoreButton, &backupFolderButton })
        button->removeListener (this);
    setLookAndFeel (nullptr);
}

juce::File SettingView::findManual (const juce::File& executable, bool debuggerAttached)
{
    // Relative to the executable's own path, so ".." is the folder that holds it.
    const auto folder = executable.getChildFile (debuggerAttached ? "../../../../../../Manual/" : "../Manual/");
    return folder.getChildFile (kManualFileName);
}

void SettingView::openManual()
{
    // Asserts in debug builds when called off the message thread.
    JUCE_ASSERT_MESSAGE_THREAD
    const auto manual = findManual (infra::executableFile(), infra::isDebuggerAttached());
    // A missing manual is not worth a message: the button simply does nothing.
    if (manual.getFullPathName().isNotEmpty() && manual.exists())
        infra::openWithDefaultApplication (manual);
}

void SettingView::paint (juce::Graphics& g)
{
    // The page frame for this tab index is drawn first, with the texts over it.
    paintPageFrame (g, *this, kTabIndex);
    g.setFont (juce::Font (kTextHeight, juce::Font::plain));
    g.setColour (juce::Colours::black);
    g.drawText ("Version", kVersionLabelArea, juce::Justification::centredLeft);
    g.drawText (kVersionText, kVersionTextArea, juce::Justification::centredLeft);
    g.drawText ("History", kHistoryTitleArea, juce::Justification::centredLeft);
    // The smaller font matches the 13-point backup folder label below it.
    g.setFont (juce::Font (13.0f, juce::Font::plain));
    g.drawText ("Backups go into:", kBackupFolderTitleArea, juce::Justification::centredLeft);
}

void SettingView::resized()
{
    manualButton.setBounds (kManualButtonArea);
    recovered.setBounds (kRecoveredArea);
    historyText.setBounds (kHistoryArea);
    backUpButton.setBounds (kBackUpButtonArea);
    restoreButton.setBounds (kRestoreButtonArea);
    backupFolderLabel.setBounds (kBackupFolderArea);
    backupFolderButton.setBounds (kBackupFolderButtonArea);
    scaleLabel.setBounds (kScaleLabelArea);
    scaleBox.setBounds (kScaleBoxArea);
}

void SettingView::scaleChosen()
{
    // The id is either kAutomaticScaleId or a percent, e.g. id 125 is stored and applied as 125
    // percent.
    const int chosen = scaleBox.getSelectedId();
    const int percent = chosen == kAutomaticScaleId ? windowscale::kAutomatic : chosen;
    AppPreferences::setWindowScalePercent (percent);
    // Stored first, then applied to the top-level window holding this page.
    windowscale::apply (percent, getTopLevelComponent());
}

void SettingView::showBackupFolder()
{
    const auto folder = AppPreferences::backupFolder();
    // A default-constructed File means no backup folder has been set yet.
    backupFolderLabel.setText (folder == juce::File() ? juce::String ("(not chosen yet: the first backup asks)") : folder.getFullPathName(),
                               juce::dontSendNotification);
    backupFolderLabel.setTooltip (backupFolderLabel.getText());
}

TransferPage* SettingView::transferPage (bool projects) const
{
    // With no dispatcher, neither page can be found.
    auto* pages = getDispatcher();
    if (pages == nullptr)
        return nullptr;
    const juce::Identifier wanted (projects ? ProjectView::kViewId : ChordsetView::kViewId);
    for (int i = 0; i < pages->getNumViews(); ++i)
        if (auto* view = pages->getView (i); view != nullptr && view->getViewId() == wanted)
            return dynamic_cast<TransferPage*> (view);
    return nullptr;
}

void SettingView::refreshRecords()
{
    recovered.refresh();
    juce::StringArray shown;
    for (const auto& line : TransferHistory::lastLines (kHistoryLines))
    {
        // time, action, kind, name, slot, file, result: the file stays in history.txt.
        juce::StringArray fields;
        // Fields are split on tabs only, and missing fields come out as empty strings. E.g.
        // "T\tsend\tproject\tSong\t3\tsong.prj\tdone" is shown as "T  send project Song: done".
        fields.addTokens (line, "\t", {});
        shown.add (fields[0] + "  " + fields[1] + " " + fields[2] + " " + fields[3] + ": " + fields[6]);
    }
    historyText.setText (shown.isEmpty() ? juce::String ("Nothing yet.") : shown.joinIntoString ("\n"), false);
    // Moving the caret to the end scrolls to the newest lines.
    historyText.moveCaretToEnd();
}

void SettingView::handToTransferPage (bool projects, const std::function<void (TransferPage&)>& action)
{
    auto* pages = getDispatcher();
    // The action runs only when the switch succeeded, and on the page that is then current, so the
    // files land on the page the user now sees.
    if (pages == nullptr || ! pages->goToView (juce::Identifier (projects ? ProjectView::kViewId : ChordsetView::kViewId)))
        return;
    if (auto* page = dynamic_cast<TransferPage*> (pages->getCurrentView()))
        action (*page);
}

bool SettingView::keyPressed (const juce::KeyPress& key)
{
    // Keys end at the page, but for the page switcher's: none travels on to the window.
    return pagekeys::switchDirection (key) == 0;
}

void SettingView::onTransitioned (bool isNowCurrent)
{
    // This page has no device polling, so it keeps no "current" flag.
    if (! isNowCurrent)
        return;
    // Focus moves here so keys reach this page after the switch, and the records are reread so the
    // history shows transfers made on other pages.
    grabKeyboardFocus();
    refreshRecords();
    // A message about another page's trouble does not belong on this one.
    FlashingMessage::getInstance()->setMessage ({});
}

void SettingView::buttonClicked (juce::Button* button)
{
    if (button == &manualButton)
        openManual();
    else if (button == &backUpButton)
        backupAndRestore.backUp();
    else if (button == &restoreButton)
        backupAndRestore.restore();
    else if (button == &backupFolderButton)
        backupAndRestore.chooseBackupFolder();
}
