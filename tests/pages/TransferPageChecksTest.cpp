// What the project and chord-set pages refuse, how they tell the device's answers, what
// they enable, show and watch; against the simulated device, driven as a user drives them.
#include "TransferPageFixture.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "pages/FlashingMessage.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemNames.h"
#include "pages/lists/PelkoProjectListModel.h"
#include "storage/ProjectDataManager.h"

using namespace quillby::test;

namespace
{
// Expected refusal texts; the cases use them for a slash, an accented letter, "?" and "~".
const juce::String kInvalidProject = "A project name cannot contain double-byte characters and the following characters (./\\?*:\"<> | ~).";
const juce::String kInvalidChordset = "A chordSet name cannot contain double-byte characters and the following characters (./\\?*:\"<> | ~).";
} // namespace

// Runs the transfer pages against the simulated device, adding helpers that answer a confirmation
// and that read the box an action opened.
class TransferChecksTest : public TransferPageFixture
{
protected:
    /** Clicks the button and answers the confirmation with OK. */
    void confirmThrough (juce::Button& button, const juce::String& title)
    {
        click (button);
        auto* confirm = waitForAlert (title);
        ASSERT_NE (confirm, nullptr);
        pressAlertButton (confirm, "OK");
    }

    /** The box that the last action opened: title and text, or "none" when none opened.
        A box that is expected is waited for; "none" is looked for over a short, stated time
        (the pages open their boxes while they handle the click, or with a posted message). */
    juce::String shownBox (const juce::String& title, const juce::String& expected)
    {
        // A box found after this wait is returned with its text, so a wrong box shows in the
        // failure message.
        static constexpr int kNoBoxWaitMs = 300;
        if (expected == "none")
        {
            pumpFor (kNoBoxWaitMs);
            auto* box = waitForAlert (title, 0);
            return box == nullptr ? juce::String ("none") : alertText (box);
        }
        // Ten seconds for a box that is expected.
        auto* box = waitForAlert (title, 10000);
        return box == nullptr ? juce::String ("none") : alertText (box);
    }
};

TEST_F (TransferChecksTest, RefusalsTellTheUserAndNeverReachTheDevice)
{
    enum class Action { deviceRename, computerRename, exportFile, deviceDeleteAfterTheListChanged };
    // text is a juce::String so it can hold the shared refusal constants; a null typed means the
    // action types nothing.
    struct Case { Kind kind; Action action; const char* selected; const char* typed; const char* title; juce::String text; };
    const Case cases[] = {
        { Kind::project, Action::deviceRename, "SKETCH", "THIRTEEN CHRS", "Rename Project", "Please name project within 12 characters." },
        { Kind::project, Action::deviceRename, "SKETCH", "", "Rename Project", "Please name project with at least one character." },
        { Kind::project, Action::deviceRename, "SKETCH", "A/B", "Rename Project", kInvalidProject },
        { Kind::project, Action::deviceRename, "SKETCH", "CAF\xc3\xa9", "Rename Project", kInvalidProject },
        { Kind::project, Action::deviceRename, "SKETCH", "EMPTY", "Rename Project", "Could not rename this project. A project with the same name already exists." },
        { Kind::project, Action::computerRename, "FILE SONG", "THIRTEEN CHRS", "Rename Project", "Please name project within 12 characters." },
        { Kind::project, Action::exportFile, "SKETCH", nullptr, "", "Could not load this project. A project with the same name already exists." },
        { Kind::project, Action::deviceDeleteAfterTheListChanged, "SKETCH", nullptr, "Delete Project", "Could not delete this project. The project does not exist." },
        // An unchanged name is no refusal: nothing is asked and nothing is said.
        { Kind::project, Action::deviceRename, "SKETCH", "SKETCH", "Rename Project", "none" },
        { Kind::chordset, Action::deviceRename, "NEO SOUL", "SIXTEEN CHARS 16", "Rename Chordset", "Please name chordSet within 15 characters." },
        { Kind::chordset, Action::deviceRename, "NEO SOUL", "", "Rename Chordset", "Please name chordSet with at least one character." },
        { Kind::chordset, Action::deviceRename, "NEO SOUL", "WHY?", "Rename Chordset", kInvalidChordset },
        { Kind::chordset, Action::deviceRename, "NEO SOUL", "POP BASICS", "Rename Chordset", "Could not rename this chordSet. A chordSet with the same name already exists." },
        { Kind::chordset, Action::computerRename, "FILE CHORDS", "a~b", "Rename Chordset", kInvalidChordset },
        { Kind::chordset, Action::exportFile, "NEO SOUL", nullptr, "", "Could not load this chordSet. A chordSet with the same name already exists." },
        { Kind::chordset, Action::deviceDeleteAfterTheListChanged, "NEO SOUL", nullptr, "Delete Chordset", "Could not delete this chordSet. The chordSet does not exist." },
    };
    writeItemFile (Kind::project, "file.prj", "FILE SONG");
    // This file carries a name the device also holds, so exporting it meets a name already taken.
    writeItemFile (Kind::project, "same.prj", "SKETCH");
    writeItemFile (Kind::chordset, "file.chs", "FILE CHORDS");
    writeItemFile (Kind::chordset, "same.chs", "NEO SOUL");
    // Device and window are started once; the cases below run one after another in the same
    // window.
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.selected) + " / " + (c.typed != nullptr ? c.typed : "-") + " / " + c.text);
        auto& shown = showPage (c.kind);
        // Taken before each action; the check after the box expects the count unchanged, so the
        // refusal came before any request reached the device.
        const int before = editRequests();
        switch (c.action)
        {
            case Action::deviceRename:
                selectDeviceRow (c.kind, c.selected);
                renameThrough (shown.getDeviceRenameButton(), c.kind, juce::String::fromUTF8 (c.typed));
                break;
            case Action::computerRename:
                selectComputerRow (c.kind, c.selected);
                renameThrough (shown.getPcRenameButton(), c.kind, juce::String::fromUTF8 (c.typed));
                break;
            case Action::exportFile:
                selectComputerRow (c.kind, c.selected);
                click (shown.getExportButton());
                break;
            case Action::deviceDeleteAfterTheListChanged:
                selectDeviceRow (c.kind, c.selected);
                click (shown.getDeviceDeleteButton());
                // The confirmation is open before the list is refreshed, so OK is pressed with
                // nothing selected.
                ASSERT_NE (waitForAlert (c.title), nullptr);
                // A list answer refreshed the list meanwhile: nothing is selected now.
                shown.getDeviceList().refresh();
                pressAlertButton (waitForAlert (c.title), "OK");
                break;
        }
        // For "none", shownBox waits its fixed time and then looks once.
        EXPECT_EQ (shownBox (c.title, c.text), c.text);
        // Boxes left open would be found by the next case's waitForAlert.
        closeAlertWindows();
        EXPECT_EQ (editRequests(), before);
    }
}

TEST_F (TransferChecksTest, RefusedWhenTheDeviceWentAwayWhileTheDialogWasOpen)
{
    struct Case { Kind kind; bool rename; const char* title; const char* text; };
    const Case cases[] = {
        { Kind::project, true, "Rename Project", "Could not rename this project. Quillby is not connected." },
        { Kind::chordset, false, "Delete Chordset", "Could not delete this chordSet. Quillby is not connected." },
    };
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // The previous case stopped the device, so it is started again and the connection awaited.
        if (! isConnected())
        {
            ASSERT_TRUE (device->start());
            ASSERT_TRUE (pumpUntil ([this] { return isConnected(); }, kConnectMs));
        }
        auto& shown = showPage (c.kind);
        selectDeviceRow (c.kind, c.kind == Kind::project ? "SKETCH" : "NEO SOUL");
        click (c.rename ? shown.getDeviceRenameButton() : shown.getDeviceDeleteButton());
        auto* dialog = waitForAlert (c.title);
        ASSERT_NE (dialog, nullptr);
        // A valid name is typed before the device goes, so the refusal can only come from the lost
        // connection.
        if (c.rename)
            dialog->getTextEditor ("text")->setText ("NEW NAME", true);
        device->stop();
        // OK is pressed only after the page has seen the device go.
        ASSERT_TRUE (pumpUntil ([this] { return ! isConnected(); }, kConnectMs));
        pressAlertButton (dialog, "OK");
        EXPECT_EQ (shownBox (c.title, c.text), c.text);
        closeAlertWindows();
    }
}

TEST_F (TransferChecksTest, TheDevicesAnswersAreToldAsTheyShouldBe)
{
    enum class Action { deleteItem, renameItem, importItem, exportFile };
    struct Case { Kind kind; quillby::sim::FaultSettings faults; Action action; const char* title; const char* text; };
    quillby::sim::FaultSettings busy, refused, noRoom, busyDelete, refusedDelete;
    // A count this large makes every request in a case fail, including the list's polls.
    busy.busyRequests = 1000000;   // every request, the list polls too
    refused.refusedRequests = 1000000;
    noRoom.noRoom = true;
    // Only the delete itself, after its copy was kept.
    busyDelete.busyNthRequestOf[0x01] = 1;
    refusedDelete.refusedNthRequestOf[0x51] = 1;
    const Case cases[] = {
        { Kind::project, busyDelete, Action::deleteItem, "Delete Project", "Quillby is busy." },
        { Kind::project, busy, Action::deleteItem, "Delete Project",
          "Could not delete this project. A copy could not be kept (Quillby is busy). Nothing was deleted." },
        { Kind::project, busy, Action::importItem, "", "Quillby is busy." },
        { Kind::project, refused, Action::renameItem, "Rename Project", "Communication Error (0177)" },
        { Kind::project, noRoom, Action::exportFile, "", "Cannot load the project. Not enough space on Quillby." },
        { Kind::chordset, busy, Action::renameItem, "Rename Chordset", "Quillby is busy." },
        { Kind::chordset, busy, Action::exportFile, "", "Quillby is busy." },
        { Kind::chordset, refusedDelete, Action::deleteItem, "Delete Chordset", "Communication Error (0177)" },
        { Kind::chordset, refused, Action::deleteItem, "Delete Chordset",
          "Could not delete this chordSet. A copy could not be kept (Communication Error (0177)). Nothing was deleted." },
        { Kind::chordset, noRoom, Action::exportFile, "", "Cannot load the chordSet. Not enough space on Quillby." },
    };
    writeItemFile (Kind::project, "file.prj", "FILE SONG");
    writeItemFile (Kind::chordset, "file.chs", "FILE CHORDS");
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto& shown = showPage (c.kind);
        // Items the simulated device holds from the start.
        const char* deviceItem = c.kind == Kind::project ? "SKETCH" : "NEO SOUL";
        // An export starts from the computer list, every other action from the device list.
        if (c.action == Action::exportFile)
            selectComputerRow (c.kind, c.kind == Kind::project ? "FILE SONG" : "FILE CHORDS");
        else
            selectDeviceRow (c.kind, deviceItem);
        // Faults are applied after the row is chosen, so selecting still works against an
        // answering device.
        device->faults().apply (c.faults);
        switch (c.action)
        {
            case Action::deleteItem: confirmThrough (shown.getDeviceDeleteButton(), c.title); break;
            case Action::renameItem: renameThrough (shown.getDeviceRenameButton(), c.kind, "OTHER NAME"); break;
            case Action::importItem: click (shown.getImportButton()); break;
            case Action::exportFile: click (shown.getExportButton()); break;
        }
        // The progress window of a delete or rename has the same title; the box comes after it.
        auto* box = waitForAlert (c.title, kTransferMs);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (alertText (box), c.text);
        if (c.action == Action::deleteItem)
        {
            // Either way a failed delete leaves the item on the device.
            EXPECT_TRUE (deviceHoldsName (device->snapshot(), c.kind, deviceItem)) << "nothing was deleted";
        }
        // Faults are cleared before closing boxes and waiting for the progress window, so the next
        // case meets an answering device.
        device->faults().apply ({});
        closeAlertWindows();
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    }
}

TEST_F (TransferChecksTest, AnImportTheDataDirectoryCannotTakeNamesTheFolderAndWhy)
{
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::chordset);
    selectDeviceRow (Kind::chordset, "NEO SOUL");
    // A regular file where the data directory should be.
    ASSERT_TRUE (dataDirectory.deleteRecursively() && dataDirectory.replaceWithText ("not a folder"));
    click (shown.getImportButton());
    auto* box = waitForAlert ("", kTransferMs);
    ASSERT_NE (box, nullptr);
    // Only the start is compared: the reason after the colon comes from the file system.
    EXPECT_TRUE (alertText (box).startsWith ("Could not import this chordSet. Cannot create the folder "
                                             + dataDirectory.getFullPathName() + ": "))
        << alertText (box);
    // The folder is checked before the device is asked for anything.
    EXPECT_EQ (deviceRequests (0x53), 0) << "the device was not asked";
    closeAlertWindows();
    // Removes the plain file that stood in for the directory.
    dataDirectory.deleteFile();
}

TEST_F (TransferChecksTest, ListFailuresBlinkInsteadOfOpeningABox)
{
    // busy selects busy answers; otherwise every block fails its check.
    struct Case { Kind kind; bool busy; const char* text; }; // text: the message or its beginning
    const Case cases[] = {
        { Kind::project, true, "Get Project Info | Quillby is busy." },
        { Kind::chordset, true, "Get Chordset Info | Quillby is busy." },
        // Blocks that keep failing their check end the transfer after the engine's retries.
        { Kind::project, false, "Get Project Info | Communication Error (00" },
        { Kind::chordset, false, "Get Chordset Info | Communication Error (00" },
    };
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        showPage (c.kind);
        if (c.busy)
            device->faults().setBusyRequests (1000000);
        else
            device->faults().setCrcErrors (1000000);
        // Only the beginning is compared; for check failures the error code after "(00" may vary.
        EXPECT_TRUE (pumpUntil ([&] { return FlashingMessage::getInstance()->getMessage().startsWith (c.text); }, kConnectMs))
            << FlashingMessage::getInstance()->getMessage();
        // List failures show in the flashing message, never as a box.
        EXPECT_EQ (frontAlert(), nullptr);
        device->faults().apply ({});
        // With faults cleared, a later successful poll empties the message.
        EXPECT_TRUE (pumpUntil ([] { return FlashingMessage::getInstance()->getMessage().isEmpty(); }, kConnectMs));
    }
}

TEST_F (TransferChecksTest, EnabledStatesFollowTheDeviceAndTheSelection)
{
    // Expected enabled states of the device list and the four buttons that need the device.
    struct Expect { bool list, rename, remove, import, exportButton; };
    const auto check = [this] (Kind kind, Expect e, const char* when) {
        SCOPED_TRACE (when);
        auto& p = page (kind);
        EXPECT_EQ (p.getDeviceList().isEnabled(), e.list);
        EXPECT_EQ (p.getDeviceRenameButton().isEnabled(), e.rename);
        EXPECT_EQ (p.getDeviceDeleteButton().isEnabled(), e.remove);
        EXPECT_EQ (p.getImportButton().isEnabled(), e.import);
        EXPECT_EQ (p.getExportButton().isEnabled(), e.exportButton);
        // The computer side never depends on the device.
        EXPECT_TRUE (p.getPcRenameButton().isEnabled());
        EXPECT_TRUE (p.getPcDeleteButton().isEnabled());
        EXPECT_TRUE (p.getFolderButton().isEnabled());
    };

    openWindow();
    // Before startDevice no device is connected, so every device-side control is disabled on both
    // pages.
    check (Kind::project, { false, false, false, false, false }, "no device");
    check (Kind::chordset, { false, false, false, false, false }, "no device, chord sets");

    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return isConnected(); }, kConnectMs));
    showPage (Kind::project);
    check (Kind::project, { true, true, true, true, true }, "device");

    // With the loaded project selected, only export stays enabled among the device buttons.
    selectDeviceRow (Kind::project, "FIRST SONG"); // the project loaded on the device
    // The buttons follow the selection after posted messages, so the import button's state is
    // awaited first.
    ASSERT_TRUE (pumpUntil ([this] { return ! page (Kind::project).getImportButton().isEnabled(); }, 5000));
    check (Kind::project, { true, false, false, false, true }, "loaded project selected");

    selectDeviceRow (Kind::project, "SKETCH");
    ASSERT_TRUE (pumpUntil ([this] { return page (Kind::project).getImportButton().isEnabled(); }, 5000));
    check (Kind::project, { true, true, true, true, true }, "another project selected");

    // A refresh clears the selection and sends nothing: the buttons keep their state.
    selectDeviceRow (Kind::project, "FIRST SONG");
    ASSERT_TRUE (pumpUntil ([this] { return ! page (Kind::project).getImportButton().isEnabled(); }, 5000));
    page (Kind::project).getDeviceList().refresh();
    EXPECT_EQ (page (Kind::project).getDeviceList().getSelectedId(), -1);
    // The state from the loaded-project selection remains though nothing is selected.
    check (Kind::project, { true, false, false, false, true }, "after a refresh");

    device->stop();
    ASSERT_TRUE (pumpUntil ([this] { return ! isConnected(); }, kConnectMs));
    check (Kind::project, { false, false, false, false, false }, "device gone");
}

TEST_F (TransferChecksTest, CapacitiesAndTheDeviceLabel)
{
    // The "Quillby" label's pixels: grey without a device, black with one.
    const auto labelInk = [this] (Kind kind) {
        auto& p = page (kind);
        // A snapshot of the area around the label only.
        const auto image = p.createComponentSnapshot ({ 15, 10, 60, 19 }, true, 1.0f);
        // Starts at white; the loop keeps the darkest pixel, which stands for the label's ink.
        juce::Colour darkest (0xFFFFFFFF);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < darkest.getBrightness())
                    darkest = image.getPixelAt (x, y);
        return darkest;
    };

    openWindow();
    EXPECT_TRUE (page (Kind::project).capacityTexts().isEmpty());
    EXPECT_TRUE (page (Kind::chordset).capacityTexts().isEmpty());
    EXPECT_GT (labelInk (Kind::project).getBrightness(), 0.3f); // grey 0x7D
    // 0x7D is 125 of 255, brightness about 0.49, inside this band.
    EXPECT_LT (labelInk (Kind::project).getBrightness(), 0.6f);

    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return isConnected(); }, kConnectMs));
    showPage (Kind::project);
    // The simulator's own figures are the expected capacities.
    const auto held = device->snapshot();
    const juce::StringArray projectLines { "Remaining project capacity: " + juce::String (held.remainingProjects),
                                           "Remaining pattern capacity: " + juce::String (held.remainingPatterns) };
    EXPECT_TRUE (pumpUntil ([&] { return page (Kind::project).capacityTexts() == projectLines; }, kConnectMs));
    EXPECT_LT (labelInk (Kind::project).getBrightness(), 0.1f); // black

    // One unknown figure makes both unknown.
    ProjectDataManager::getInstance()->setRemainingPatternCapacity (-1);
    EXPECT_EQ (page (Kind::project).capacityTexts(),
               juce::StringArray ({ "Remaining project capacity: --", "Remaining pattern capacity: --" }));

    showPage (Kind::chordset);
    EXPECT_TRUE (pumpUntil ([&] {
        return page (Kind::chordset).capacityTexts()
               == juce::StringArray ({ "Remaining chordSet capacity: " + juce::String (held.remainingChordsets) });
    }, kConnectMs));
}

TEST_F (TransferChecksTest, EachPageOpensItsFrameUnderItsOwnTab)
{
    struct Case { Kind kind; int openX; int closedX; };
    // On the top row the frame opens at openX, showing the page fill, and is closed at closedX,
    // showing the border colour; the two pages mirror each other.
    const Case cases[] = { { Kind::project, 50, 150 }, { Kind::chordset, 150, 50 } };
    openWindow();
    for (const auto& c : cases)
    {
        auto& p = showPage (c.kind);
        const auto image = p.createComponentSnapshot (p.getLocalBounds(), true, 1.0f);
        // The same fill and border colours as the current tab in the tab bar tests.
        EXPECT_EQ (image.getPixelAt (c.openX, 0).getARGB(), 0xFFC8C8C8u);
        EXPECT_EQ (image.getPixelAt (c.closedX, 0).getARGB(), 0xFF007DE1u);
    }
}

TEST_F (TransferChecksTest, TheComputerListFollowsItsDirectory)
{
    openWindow();
    auto& projects = showPage (Kind::project);
    const auto listed = [this] (Kind kind) { return computerRowCount (kind); };

    struct Case { const char* what; std::function<void()> change; int rows; };
    // Files made here and copied in arrive in the watched directory in one step.
    const juce::File outside = folder / "outside";
    ASSERT_TRUE (outside.createDirectory());
    // Rows add up case by case: the copy gives 1, the upper-case extension counts (2), the folder
    // is skipped but after.prj counts (3), a chord-set file leaves 3, and removing the copy leaves
    // 2.
    const Case cases[] = {
        { "a .prj copied in from outside", [&] { writeItemFile (Kind::project, "x.prj", "COPIED", 1, outside).copyFileTo (dataDirectory.getChildFile ("copied.prj")); }, 1 },
        { "a .PRJ in capitals", [&] { writeItemFile (Kind::project, "LOUD.PRJ", "LOUD"); }, 2 },
        { "a folder named like a project", [&] { dataDirectory.getChildFile ("folder.prj").createDirectory(); writeItemFile (Kind::project, "after.prj", "AFTER"); }, 3 },
        { "a chord-set file", [&] { writeItemFile (Kind::chordset, "c.chs", "CHORDS"); }, 3 },
        { "a file removed", [&] { dataDirectory.getChildFile ("copied.prj").deleteFile(); }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        // The watch looks once a second; the limit leaves room for slow builds.
        EXPECT_TRUE (pumpUntil ([&] { return listed (Kind::project) == c.rows; }, 10000)) << listed (Kind::project);
    }
    // The upper-case file is listed by its stored name.
    EXPECT_GE (computerRowNamed (Kind::project, "LOUD"), 0);

    // The folder button's answer re-points this page's list and the setting, not the other page's list.
    const auto elsewhere = folder / "elsewhere";
    ASSERT_TRUE (elsewhere.createDirectory());
    writeItemFile (Kind::chordset, "far.chs", "FAR CHORDS", 1, elsewhere);
    auto& chordsets = showPage (Kind::chordset);
    ASSERT_TRUE (pumpUntil ([&] { return listed (Kind::chordset) == 1; }, 10000));
    // Called as the folder button's answer would call it.
    chordsets.folderChosen (elsewhere);
    EXPECT_TRUE (pumpUntil ([&] { return computerRowNamed (Kind::chordset, "FAR CHORDS") >= 0 && listed (Kind::chordset) == 1; }, 10000));
    // The data directory setting follows the chosen folder.
    EXPECT_EQ (DirectorySettingManager::getInstance()->getDataDirectory(), elsewhere.getFullPathName());
    // The project page keeps its own directory.
    EXPECT_EQ (projects.getComputerList().getDirectory(), dataDirectory);

    // A path that does not exist changes nothing.
    chordsets.folderChosen (folder / "missing");
    EXPECT_EQ (chordsets.getComputerList().getDirectory(), elsewhere);

    // A folder that takes no file (not even from root) is kept, as files can be exported from
    // it, but the user hears at once that imports into it will fail, and why.
    const juce::File noFiles ("/proc");
    chordsets.folderChosen (noFiles);
    auto* told = waitForAlert ("Data Folder");
    ASSERT_NE (told, nullptr);
    EXPECT_TRUE (alertText (told).startsWith ("Imports into this folder will fail. Cannot write a file in /proc: ")) << alertText (told);
    EXPECT_TRUE (alertText (told).endsWith (" Files can still be exported from it.")) << alertText (told);
    closeAlertWindows();
    // The folder stays chosen despite the warning.
    EXPECT_EQ (chordsets.getComputerList().getDirectory(), noFiles);
}

TEST_F (TransferChecksTest, TheComputerSelectionFollowsItsFileWhenTheListChanges)
{
    writeItemFile (Kind::project, "m.prj", "MIDDLE");
    writeItemFile (Kind::project, "z.prj", "ZULU");
    openWindow();
    auto& shown = showPage (Kind::project);
    ASSERT_TRUE (pumpUntil ([this] { return computerRowCount (Kind::project) == 2; }, 10000));
    selectComputerRow (Kind::project, "MIDDLE");

    // A file that sorts before the selection appears, then the one after it goes: the rows
    // move under the selection, which stays on its file.
    writeItemFile (Kind::project, "a.prj", "ALPHA");
    ASSERT_TRUE (pumpUntil ([this] { return computerRowCount (Kind::project) == 3; }, 10000));
    EXPECT_EQ (shown.getComputerList().getSelectedName(), "MIDDLE");
    EXPECT_EQ (juce::File (shown.getComputerList().getSelectedPath()).getFileName(), "m.prj");
    dataDirectory.getChildFile ("z.prj").deleteFile();
    ASSERT_TRUE (pumpUntil ([this] { return computerRowCount (Kind::project) == 2; }, 10000));
    EXPECT_EQ (shown.getComputerList().getSelectedName(), "MIDDLE");

    // The selected file itself gone: nothing is selected, so DELETE has nothing to hit.
    dataDirectory.getChildFile ("m.prj").deleteFile();
    ASSERT_TRUE (pumpUntil ([this] { return computerRowCount (Kind::project) == 1; }, 10000));
    // An empty path means no selection.
    EXPECT_EQ (shown.getComputerList().getSelectedPath(), "");
}

TEST_F (TransferChecksTest, NamesFromTheDeviceAreShownSafely)
{
    // The name holds a newline, a control byte and a non-ASCII byte; 30 is the item's index.
    seedProject (30, std::string ("BAD\nNAME\x01\xe9"), 1);
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::project);
    int row = -1;
    juce::String stored;
    // The row is found by the item's index, since its name is not printable as stored.
    for (int i = 0; i < deviceRowCount (Kind::project); ++i)
        if (const auto r = PelkoProjectListModel::getInstance()->getRow (i); r && r->index == 30)
        {
            row = i;
            stored = r->name;
        }
    ASSERT_GE (row, 0);
    const auto shownName = ItemNames::displayText (stored);
    // Each unprintable character shows as "?"; after that the name holds only capitals, spaces and
    // "?".
    EXPECT_TRUE (shownName.startsWith ("BAD?NAME?")) << shownName;
    EXPECT_TRUE (shownName.containsOnly (" ABCDEFGHIJKLMNOPQRSTUVWXYZ?")) << shownName;
    shown.getDeviceList().getTable().selectRow (row);

    // Painting the list with the name does not fail.
    const auto image = shown.createComponentSnapshot (shown.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (image.isValid());

    click (shown.getDeviceDeleteButton());
    auto* confirm = waitForAlert ("Delete Project");
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (alertText (confirm), "Deleting project " + shownName + ". Are you sure?");
    pressAlertButton (confirm, "Cancel");

    click (shown.getDeviceRenameButton());
    auto* dialog = waitForAlert ("Rename Project");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditor ("text")->getText(), shownName);
    // The counter shows length over 12, the project name limit.
    EXPECT_EQ (shown.getCounterLabel().getText(), "(" + juce::String (shownName.length()) + "/12)");
    pressAlertButton (dialog, "Cancel");

    // OK on the unchanged name does nothing, although "?" is not a character a name may hold.
    const int renamesBefore = deviceRequests (0x02);
    click (shown.getDeviceRenameButton());
    dialog = waitForAlert ("Rename Project");
    ASSERT_NE (dialog, nullptr);
    pressAlertButton (dialog, "OK");
    // Pumping lets any box posted by the OK appear before the check.
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (frontAlert(), nullptr) << alertText (frontAlert());
    EXPECT_EQ (deviceRequests (0x02), renamesBefore);
}

TEST (ItemNamesDisplay, OnlyPrintableAsciiIsShown)
{
    struct Case { const char* utf8; const char* shown; };
    // The two-byte UTF-8 letter becomes a single "?": the check runs on decoded characters.
    const Case cases[] = {
        { "PLAIN 123", "PLAIN 123" },
        { "TAB\tNEW\nLINE", "TAB?NEW?LINE" },
        { "DEL\x7f", "DEL?" },
        { "caf\xc3\xa9", "caf?" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ItemNames::displayText (juce::String::fromUTF8 (c.utf8)), c.shown) << c.utf8;
}

TEST_F (TransferChecksTest, KeysSwitchPagesFromAnyFocusAndActOnTheLists)
{
    startDevice();
    openWindow();
    auto& projects = showPage (Kind::project);
    auto* peer = content->getPeer();
    ASSERT_NE (peer, nullptr);
    // Keys go through the window's peer, so they reach the focused component first and travel up
    // from there.
    const auto press = [&] (const juce::KeyPress& key) { return peer->handleKeyPress (key); };
    const auto focusAndWait = [] (juce::Component& c) {
        c.grabKeyboardFocus();
        return pumpUntil ([&c] { return c.hasKeyboardFocus (true); });
    };
    const juce::KeyPress ctrlPageDown (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0);
    // Ctrl+Shift+Tab steps one page back.
    const juce::KeyPress ctrlShiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    // From a focused list, which would otherwise take PgDn itself.
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    EXPECT_TRUE (press (ctrlPageDown));
    EXPECT_EQ (content->getCurrentViewId().toString(), "ChordsetView");
    EXPECT_TRUE (press (ctrlPageDown));
    EXPECT_TRUE (press (ctrlPageDown));
    // Three steps from the project page: chord sets, patterns, then the ABOUT page.
    EXPECT_EQ (content->getCurrentViewId().toString(), "SettingView");
    // The ABOUT page takes the focus and used to keep every key.
    ASSERT_TRUE (pumpUntil ([this] { return content->getCurrentView()->hasKeyboardFocus (true); }));
    // From the ABOUT page one step back reaches the pattern page.
    EXPECT_TRUE (press (ctrlShiftTab));
    EXPECT_EQ (content->getCurrentViewId().toString(), "PatternView");
    EXPECT_TRUE (press (ctrlPageDown));
    EXPECT_TRUE (press (ctrlPageDown));
    // Two steps from patterns: the ABOUT page, then around to the first page.
    EXPECT_EQ (content->getCurrentViewId().toString(), "ProjectView");

    // In a list: F2 renames, Delete asks, Enter sends the selection across.
    ASSERT_TRUE (waitForDeviceList (Kind::project));
    selectDeviceRow (Kind::project, "SKETCH");
    ASSERT_TRUE (pumpPostedMessages());
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::F2Key)));
    auto* dialog = waitForAlert ("Rename Project");
    ASSERT_NE (dialog, nullptr);
    pressAlertButton (dialog, "Cancel");
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::deleteKey)));
    auto* confirm = waitForAlert ("Delete Project");
    ASSERT_NE (confirm, nullptr);
    pressAlertButton (confirm, "Cancel");
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    // Counts the copies of SKETCH already in the folder; each import writes one more.
    const auto before = dataDirectory.findChildFiles (juce::File::findFiles, false, "SKETCH_*.prj").size();
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pumpUntil ([&] { return dataDirectory.findChildFiles (juce::File::findFiles, false, "SKETCH_*.prj").size() == before + 1; },
                            kTransferMs));
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    EXPECT_EQ (deviceRequests (0x01), 0) << "nothing was deleted";

    // Tab walks the page: the Quillby list, its buttons, the arrows, the PC/Mac list and its
    // buttons, round again; Shift+Tab walks back. The mark shows only where the keyboard
    // moved the focus.
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    // A focus set by code, not by a key, shows no mark.
    EXPECT_EQ (projects.keyboardFocusMarked(), nullptr) << "no mark for a focus the keyboard did not move";
    const juce::KeyPress tab (juce::KeyPress::tabKey);
    juce::Array<juce::Component*> walk;
    // Ten Tab presses walk round the page at least once.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE (press (tab));
        ASSERT_TRUE (pumpPostedMessages()); // the desktop tells of a focus change later
        walk.add (projects.keyboardFocusMarked());
    }
    EXPECT_FALSE (walk.contains (nullptr));
    const auto at = [&walk] (juce::Component& c) { return walk.indexOf (&c); };
    // The buttons under the device list come right after it.
    EXPECT_EQ (at (projects.getDeviceRenameButton()), 0);
    EXPECT_EQ (at (projects.getDeviceDeleteButton()), 1);
    EXPECT_EQ (at (projects.getImportButton()), 2);
    EXPECT_LT (at (projects.getImportButton()), at (projects.getComputerList()));
    EXPECT_LT (at (projects.getComputerList()), at (projects.getFolderButton()));
    EXPECT_GE (at (projects.getDeviceList()), at (projects.getFolderButton())) << "round to the first list again";
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    // After ten presses one Shift+Tab returns to the ninth mark.
    EXPECT_EQ (projects.keyboardFocusMarked(), walk[8]);

    // Enter on a button the keyboard reached presses it.
    while (projects.keyboardFocusMarked() != &projects.getImportButton() && walk.size() < 40)
    {
        EXPECT_TRUE (press (tab));
        walk.add (projects.keyboardFocusMarked());
    }
    ASSERT_EQ (projects.keyboardFocusMarked(), &projects.getImportButton());
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pumpUntil ([&] { return dataDirectory.findChildFiles (juce::File::findFiles, false, "SKETCH_*.prj").size() == before + 2; },
                            kTransferMs));
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));

    // A click in the page takes the mark away.
    ASSERT_TRUE (focusAndWait (projects.getDeviceList().getTable()));
    EXPECT_TRUE (press (tab));
    ASSERT_TRUE (pumpPostedMessages());
    ASSERT_NE (projects.keyboardFocusMarked(), nullptr);
    // The click point in the peer's coordinates: the list's screen centre less the peer's screen
    // origin.
    const auto where = (projects.getComputerList().getScreenBounds().getCentre() - peer->getBounds().getPosition()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, now);
    // The release comes 10 ms after the press, at the same point.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (projects.keyboardFocusMarked(), nullptr);
}
