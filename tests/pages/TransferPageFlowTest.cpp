// The project and chord-set pages moving items, driven as a user drives them, against the
// simulated device: what reaches the device and the data directory.
#include "TransferPageFixture.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "infra/DesktopTrash.h"
#include "infra/Log.h"
#include "storage/RecoveryFolder.h"
#include "storage/TransferHistory.h"
#include "pages/SettingView.h"
#include "infra/Environment.h"
#include "storage/ItemFileFormat.h"

using namespace quillby::test;

namespace
{
// Builds the bytes the simulated device holds for one item in a snapshot: a project's whole file,
// or a chord set's block. It uses at(), so an id missing from the snapshot throws
// std::out_of_range instead of returning empty bytes. Callers pass ids that are seeded or already
// on the device, and compare the result with files the page wrote or kept.
juce::MemoryBlock deviceBytes (const quillby::sim::SimDevice::Snapshot& held, Kind kind, int id)
{
    juce::MemoryBlock bytes;
    if (kind == Kind::project)
    {
        // Projects are reassembled through wholeFile(), while chord sets expose their block
        // directly. Both end as one contiguous MemoryBlock, so either kind compares with a file's
        // contents the same way.
        const auto whole = held.projects.at (id).wholeFile();
        bytes.append (whole.data(), whole.size());
    }
    else
    {
        const auto& c = held.chordsets.at (id);
        bytes.append (c.block.data(), c.block.size());
    }
    return bytes;
}

// Returns an item's name on the device by id, or an empty string when the snapshot no longer holds
// that id. The delete cases wait for exactly that empty result.
std::string deviceNameOf (const quillby::sim::SimDevice::Snapshot& held, Kind kind, int id)
{
    if (kind == Kind::project)
        return held.projects.count (id) ? held.projects.at (id).name() : std::string();
    return held.chordsets.count (id) ? held.chordsets.at (id).name() : std::string();
}
} // namespace

// Adds to the page fixture a listing of the data directory and an import driven through the page's
// own buttons. Tests that need the device call startDevice before openWindow. The computer-side
// tests open the window with no device at all.
class TransferFlowTest : public TransferPageFixture
{
protected:
    // Non-recursive and filtered by the kind's extension, so copies kept in the recovery folder or
    // the trash are never counted. New imports are detected only by this count growing by one.
    juce::Array<juce::File> dataFiles (Kind kind) const
    {
        return dataDirectory.findChildFiles (juce::File::findFiles, false, "*" + extension (kind));
    }

    /** Imports the named device item through the page and waits for its file. */
    juce::File importThroughPage (Kind kind, const juce::String& name, juce::String* progressTitle = nullptr)
    {
        // The file list is captured after the row is selected and before the click, so the one new
        // file can be told apart by difference afterwards.
        auto& shown = showPage (kind);
        selectDeviceRow (kind, name);
        const auto before = dataFiles (kind);
        click (shown.getImportButton());
        // The predicate copies the progress window's name each time one is up. The last title seen
        // is kept even if the window has closed by the time the file check passes.
        EXPECT_TRUE (pumpUntil ([&] {
            if (auto* w = progressWindow(); w != nullptr && progressTitle != nullptr)
                *progressTitle = w->getName();
            // The file can land before the page has opened its window (which the request
            // layer announces through the message queue), so wait for both.
            return dataFiles (kind).size() == before.size() + 1
                && (progressTitle == nullptr || progressTitle->isNotEmpty());
        }, kTransferMs)) << name;
        // Returns the first file that was not in the earlier listing. If the wait timed out with
        // no new file, an empty File is returned, and callers' existsAsFile checks reject it.
        for (const auto& file : dataFiles (kind))
            if (! before.contains (file))
                return file;
        return {};
    }
};

// Each import must produce a file equal to the device's bytes for that id, named after the item,
// and announced by a progress window titled for its kind.
TEST_F (TransferFlowTest, ImportWritesTheDeviceBytesAndListsTheFile)
{
    // The id is the one the named item has on the simulated device, and it selects which device
    // bytes the written file must equal.
    struct Case { Kind kind; int id; const char* name; const char* progressTitle; };
    const Case cases[] = {
        { Kind::project, 1, "HOUSE 124", "Import Project" },
        { Kind::chordset, 7, "NEO SOUL", "Import Chordset" },
    };
    // A small item crosses in a few milliseconds: the progress window stays long enough
    // after the end to be seen however busy the machine is.
    auto lingering = testPageTimings();
    // Only progressLingerMs is raised to 3000; the other test timings stay as testPageTimings
    // gives them. The guard lives for the whole test, so both imports in the loop see the longer
    // linger.
    lingering.progressLingerMs = 3000;
    const ScopedTimings<PageTimingValues> pace (lingering);
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String seenTitle;
        // seenTitle is filled in by the helper's predicate while the transfer runs.
        const auto file = importThroughPage (c.kind, c.name, &seenTitle);
        ASSERT_TRUE (file.existsAsFile());
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_TRUE (written == deviceBytes (device->snapshot(), c.kind, c.id));
        // Either naming is accepted: "HOUSE 124" may land as a name starting "HOUSE_124", with
        // spaces turned to underscores, or as one starting "HOUSE 124" unchanged.
        EXPECT_TRUE (file.getFileName().startsWith (juce::String (c.name).replaceCharacter (' ', '_'))
                     || file.getFileName().startsWith (c.name)) << file.getFileName();
        EXPECT_EQ (seenTitle, c.progressTitle);
        // The file landing and the computer list showing it are separate steps, so the row is
        // waited for on its own.
        EXPECT_TRUE (pumpUntil ([&] { return computerRowNamed (c.kind, c.name) >= 0; }, 5000));
        // Waiting for the window to close before the next case keeps the next import from reading
        // the previous window's title.
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    }
}

// Exports a file of each kind and checks that the device holds the name, the device list shows it,
// and a project keeps its pattern count.
TEST_F (TransferFlowTest, ExportPutsTheFileOnTheDeviceAndListsIt)
{
    struct Case { Kind kind; const char* fileName; const char* name; int patterns; };
    const Case cases[] = {
        { Kind::project, "fresh.prj", "FRESH SONG", 3 },
        { Kind::chordset, "fresh.chs", "FRESH CHORDS", 0 },
    };
    // The files are written before the window opens, so the computer list already holds them when
    // each case selects its row.
    for (const auto& c : cases)
        writeItemFile (c.kind, c.fileName, c.name, c.patterns);
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& shown = showPage (c.kind);
        selectComputerRow (c.kind, c.name);
        click (shown.getExportButton());
        // The device snapshot changes first. The page's device list follows later, so it gets its
        // own wait with the connection timeout.
        EXPECT_TRUE (pumpUntil ([&] { return deviceHoldsName (device->snapshot(), c.kind, c.name); }, kTransferMs));
        EXPECT_TRUE (pumpUntil ([&] { return deviceRowNamed (c.kind, c.name) >= 0; }, kConnectMs));
        // Only projects carry patterns. The count written into the file, 3 for "FRESH SONG", must
        // arrive as exactly that many patterns. The chord-set case's 0 is never checked.
        if (c.kind == Kind::project)
            for (const auto& p : device->snapshot().projects)
            {
                if (p.second.name() == c.name)
                {
                    EXPECT_EQ (static_cast<int> (p.second.patterns.size()), c.patterns);
                }
            }
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    }
}

// Renames and deletes device items through the page. It checks the device by id, the kept copy of
// each deleted item, and the history lines written for every request.
TEST_F (TransferFlowTest, DeviceRenameAndDeleteReachTheDevice)
{
    struct Case { Kind kind; int id; const char* name; const char* newName; const char* confirmTitle; const char* confirmText; };
    const Case cases[] = {
        { Kind::project, 5, "SKETCH", "SKETCH TWO", nullptr, nullptr },
        { Kind::project, 9, "LOFI NIGHT", nullptr, "Delete Project", "Deleting project LOFI NIGHT. Are you sure?" },
        { Kind::chordset, 99, "LAST ONE", "LAST OF ALL 99", nullptr, nullptr },
        { Kind::chordset, 1, "JAZZ TWO FIVE", nullptr, "Delete Chordset", "Deleting chordSet JAZZ TWO FIVE. Are you sure?" },
    };
    // Adds chord set 99 so that a rename can give it a name ending in its own number, "LAST OF ALL
    // 99".
    seedChordset (99, "LAST ONE");
    // The history goes beside the log: a log of this test's own.
    infra::LogTestHooks::setLogFile (folder / "log.txt");
    // The log file is redirected before the device starts, so every history line of this test
    // lands in this test's own folder.
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& shown = showPage (c.kind);
        selectDeviceRow (c.kind, c.name);
        // The bytes are read before the request because, once deleted, the id is gone from the
        // snapshot. These are what the kept copy must equal.
        const auto held = deviceBytes (device->snapshot(), c.kind, c.id);
        if (c.newName != nullptr)
        {
            renameThrough (shown.getDeviceRenameButton(), c.kind, c.newName);
            // The wait is on the same id, so a rename must change the name and keep the item's
            // number.
            EXPECT_TRUE (pumpUntil ([&] { return deviceNameOf (device->snapshot(), c.kind, c.id) == c.newName; }, kTransferMs));
            EXPECT_TRUE (pumpUntil ([&] { return deviceRowNamed (c.kind, c.newName) >= 0; }, kConnectMs));
        }
        else
        {
            click (shown.getDeviceDeleteButton());
            // The dialog is found by its title, and its text must match exactly, down to the
            // "chordSet" spelling used for chord sets.
            auto* confirm = waitForAlert (c.confirmTitle);
            ASSERT_NE (confirm, nullptr);
            EXPECT_EQ (alertText (confirm), c.confirmText);
            pressAlertButton (confirm, "OK");
            EXPECT_TRUE (pumpUntil ([&] { return deviceNameOf (device->snapshot(), c.kind, c.id).empty(); }, kTransferMs));
            EXPECT_TRUE (pumpUntil ([&] { return deviceRowNamed (c.kind, c.name) < 0; }, kConnectMs));
            // A copy was kept first, byte for byte, outside the data directory.
            // (Copies made in the same second are in no set order: found by name.)
            const auto copies = RecoveryFolder::entries();
            // Looked up by the item's name, not by position in the entries.
            const auto kept = std::find_if (copies.begin(), copies.end(), [&c] (const auto& e) { return e.name == c.name; });
            ASSERT_NE (kept, copies.end());
            // The entry's project flag must match the kind that was deleted.
            EXPECT_EQ (kept->project, c.kind == Kind::project);
            juce::MemoryBlock copy;
            ASSERT_TRUE (kept->file.loadFileAsData (copy));
            EXPECT_EQ (copy, held);
            // The kept copy must sit outside the data directory.
            EXPECT_FALSE (kept->file.isAChildOf (dataDirectory));
        }
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    }

    // The user's record: one line per request, tab-separated.
    const auto lines = TransferHistory::lastLines (20);
    // Reset right after reading, so nothing after this point writes into this test's log.
    infra::LogTestHooks::setLogFile ({});
    const auto hasLine = [&lines] (const juce::String& tail) {
        return std::any_of (lines.begin(), lines.end(), [&] (const juce::String& l) { return l.endsWith (tail); });
    };
    // endsWith ignores whatever comes before the first tab of each line.
    EXPECT_TRUE (hasLine ("\trename\tproject\tSKETCH -> SKETCH TWO\t5\t\tdone")) << lines.joinIntoString ("\n");
    // Before deleting LOFI NIGHT, an import line is recorded whose path field is the recovery
    // folder. This is the copy kept first. The delete line that follows has an empty path field.
    EXPECT_TRUE (hasLine ("\timport\tproject\tLOFI NIGHT\t9\t" + RecoveryFolder::location().getFullPathName() + "\tdone"))
        << lines.joinIntoString ("\n");
    EXPECT_TRUE (hasLine ("\tdelete\tproject\tLOFI NIGHT\t9\t\tdone")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (hasLine ("\tdelete\tchord set\tJAZZ TWO FIVE\t1\t\tdone")) << lines.joinIntoString ("\n");
}

// A rename on the computer side rewrites only the fixed name field in place. A delete moves the
// file whole into the desktop's trash.
TEST_F (TransferFlowTest, ComputerRenameChangesOnlyTheNameFieldAndDeleteRemovesTheFile)
{
    struct Case { Kind kind; const char* fileName; const char* name; const char* newName; };
    const Case cases[] = {
        { Kind::project, "keep.prj", "OLD PROJECT", "NEW5C" },
        { Kind::chordset, "keep.chs", "OLD CHORDS", "FIFTEEN CHARS15" },
        { Kind::project, "gone.prj", "DOOMED", nullptr },
        { Kind::chordset, "gone.chs", "DOOMED SET", nullptr },
    };
    for (const auto& c : cases)
        writeItemFile (c.kind, c.fileName, c.name, 2);
    openWindow(); // no device: the computer side works alone
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& shown = showPage (c.kind);
        // A rename keeps the file's own name; only the name field inside it changes.
        const auto file = dataDirectory.getChildFile (c.fileName);
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        selectComputerRow (c.kind, c.name);
        if (c.newName != nullptr)
        {
            renameThrough (shown.getPcRenameButton(), c.kind, c.newName);
            EXPECT_TRUE (pumpUntil ([&] { return computerRowNamed (c.kind, c.newName) >= 0; }, 5000));
            juce::MemoryBlock after;
            ASSERT_TRUE (file.loadFileAsData (after)); // same file name
            ASSERT_EQ (after.getSize(), before.getSize());
            const juce::String newName (c.newName);
            // Each byte outside [kNameOffset, kNameOffset + kNameFieldSize) must be unchanged.
            // Inside that range, the new name comes first and zeros fill the rest. For "NEW5C",
            // field positions 0 to 4 hold N, E, W, 5, C and every later field byte is 0.
            for (size_t i = 0; i < after.getSize(); ++i)
            {
                const auto offset = static_cast<int> (i) - ItemFileFormat::kNameOffset;
                if (offset < 0 || offset >= ItemFileFormat::kNameFieldSize)
                    ASSERT_EQ (after[i], before[i]) << "byte " << i;
                else
                    ASSERT_EQ (after[i], offset < newName.length() ? static_cast<char> (newName[offset]) : 0) << "byte " << i;
            }
        }
        else
        {
            click (shown.getPcDeleteButton());
            auto* confirm = waitForAlert (c.kind == Kind::project ? "Delete Project" : "Delete Chordset");
            ASSERT_NE (confirm, nullptr);
            // The single-item text ends with a newline followed by kToTrashOne.
            EXPECT_EQ (alertText (confirm), (c.kind == Kind::project ? "Deleting project " : "Deleting chordSet ") + juce::String (c.name)
                                                + ". Are you sure?\n" + TransferPage::kToTrashOne);
            pressAlertButton (confirm, "OK");
            // Checked with no pumping after OK, so the file must already be gone when the button
            // press returns.
            EXPECT_FALSE (file.exists());
            EXPECT_TRUE (pumpUntil ([&] { return computerRowNamed (c.kind, c.name) < 0; }, 5000));
            // In the desktop's trash, whole, with what the desktop needs to put it back.
            const auto trash = infra::desktopTrashFolder();
            juce::MemoryBlock trashed;
            ASSERT_TRUE (trash.getChildFile ("files").getChildFile (c.fileName).loadFileAsData (trashed));
            EXPECT_EQ (trashed, before);
            EXPECT_TRUE (trash.getChildFile ("info").getChildFile (juce::String (c.fileName) + ".trashinfo").loadFileAsString()
                             .contains ("Path=" + file.getFullPathName()));
        }
    }
}

// Deletes two selected files into the trash. It then makes the trash impossible and checks that a
// file is only removed after the user picks "Delete for Good".
TEST_F (TransferFlowTest, SeveralFilesGoToTheTrashAndWithoutATrashOnlyWhenTheUserSaysSo)
{
    writeItemFile (Kind::project, "one.prj", "ONE");
    writeItemFile (Kind::project, "two.prj", "TWO");
    writeItemFile (Kind::project, "three.prj", "THREE");
    openWindow();
    auto& shown = showPage (Kind::project);
    // The list is waited for before selecting, since its rows appear only after the page has read
    // the directory.
    ASSERT_TRUE (pumpUntil ([this] { return computerRowNamed (Kind::project, "TWO") >= 0; }, 5000));
    selectComputerRow (Kind::project, "ONE");
    // A command-click on TWO adds it to ONE's selection instead of replacing it.
    shown.getComputerList().getTable().selectRowsBasedOnModifierKeys (computerRowNamed (Kind::project, "TWO"),
                                                                      juce::ModifierKeys::commandModifier, false);
    click (shown.getPcDeleteButton());
    auto* confirm = waitForAlert ("Delete Project");
    ASSERT_NE (confirm, nullptr);
    // With two items, the text gives the count instead of a name and ends with kToTrashMany.
    EXPECT_EQ (alertText (confirm), juce::String ("Deleting 2 projects. Are you sure?\n") + TransferPage::kToTrashMany);
    pressAlertButton (confirm, "OK");
    for (const char* name : { "one.prj", "two.prj" })
    {
        EXPECT_FALSE (dataDirectory.getChildFile (name).exists()) << name;
        EXPECT_TRUE (infra::desktopTrashFolder().getChildFile ("files").getChildFile (name).existsAsFile()) << name;
    }

    // No trash to be had (its folder cannot be made): nothing goes without asking.
    const auto blocker = folder / "blocker";
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    infra::setEnvironmentVariable ("XDG_DATA_HOME", blocker.getChildFile ("data").getFullPathName().toStdString());
    const auto three = dataDirectory.getChildFile ("three.prj");
    // The order matters. Cancel must come first so that THREE still exists for the second pass;
    // "Delete for Good" then removes it.
    for (const char* answer : { "Cancel", "Delete for Good" })
    {
        SCOPED_TRACE (answer);
        selectComputerRow (Kind::project, "THREE");
        click (shown.getPcDeleteButton());
        // The usual confirmation comes first. The question about deleting for good appears only
        // after it, once the trash has failed.
        pressAlertButton (waitForAlert ("Delete Project"), "OK");
        juce::AlertWindow* forGood = nullptr;
        ASSERT_TRUE (pumpUntil ([&] {
            forGood = frontAlert();
            return forGood != nullptr && alertText (forGood).contains ("for good");
        }));
        EXPECT_TRUE (alertText (forGood).contains (blocker.getFullPathName())) << alertText (forGood);
        EXPECT_TRUE (alertText (forGood).contains ("Delete three.prj for good? This cannot be undone.")) << alertText (forGood);
        // The file is still there while the question is open; nothing is removed before the
        // answer.
        EXPECT_TRUE (three.existsAsFile());
        pressAlertButton (forGood, answer);
    }
    // XDG_DATA_HOME is restored to its earlier value before the final check.
    infra::setEnvironmentVariable ("XDG_DATA_HOME", dataHome.toStdString());
    EXPECT_FALSE (three.exists());
}

// Cancels an import while it is still running and then unplugs the device. No alert may appear
// about the transfer that was already cancelled.
TEST_F (TransferFlowTest, AnUnplugAfterACancelledTransferSaysNothingOfIt)
{
    // Forty patterns keep the project large enough that the import is still running when Cancel is
    // pressed.
    seedProject (20, "BIG ONE", 40);
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::project);
    device->faults().setPacketDelayMs (20); // still running when Cancel is pressed
    selectDeviceRow (Kind::project, "BIG ONE");
    click (shown.getImportButton());
    ASSERT_TRUE (pumpUntil ([] { return progressWindow() != nullptr; }, kTransferMs));
    pressAlertButton (progressWindow(), "Cancel");
    // The requestor's current data type reads 0xFF again, and the window is closed.
    ASSERT_TRUE (pumpUntil ([] { return HidSequenceManager::getInstance()->getRequestor().getCurrentDataType() == 0xFF
                                        && progressWindow() == nullptr; }, kTransferMs));
    // The cancel's report comes after the request has ended.
    EXPECT_TRUE (pumpUntil ([&] { return shown.getController().runningTransfer().isEmpty(); }, kTransferMs));

    // The device is stopped only after the controller reports no running transfer.
    device->stop();
    ASSERT_TRUE (pumpUntil ([this] { return content->getConnectionText() == "Not Connected"; }, kConnectMs));
    // Messages posted by the disconnect are drained, so any late alert would already be showing
    // when it is checked.
    ASSERT_TRUE (pumpPostedMessages());
    // alertText is streamed only for the failure message, showing what was said.
    EXPECT_EQ (frontAlert(), nullptr) << alertText (frontAlert());
}

// Cancels or unplugs in the middle of imports and exports. Each case must leave no partial file on
// either side, and the next import must work with no restart.
TEST_F (TransferFlowTest, CancelOrUnplugDuringATransferLeavesNothingAndTheNextTransferWorks)
{
    enum class Interruption { cancel, unplug };
    enum class Direction { import, exportToDevice };
    struct Case { Kind kind; Direction direction; Interruption how; const char* title; };
    // Cancel cases cover only projects. The chord-set case is an unplug during an import.
    const Case cases[] = {
        { Kind::project, Direction::import, Interruption::cancel, "Import Project" },
        { Kind::project, Direction::exportToDevice, Interruption::cancel, "Export Project" },
        { Kind::project, Direction::import, Interruption::unplug, "Import Project" },
        { Kind::project, Direction::exportToDevice, Interruption::unplug, "Export Project" },
        { Kind::chordset, Direction::import, Interruption::unplug, "Import Chordset" },
    };
    // The large project on the device and the large project file give transfers long enough to be
    // interrupted.
    seedProject (20, "BIG ONE", 40);
    writeItemFile (Kind::project, "big.prj", "BIG FILE", 40);
    writeItemFile (Kind::chordset, "set.chs", "SET FILE", 0);
    startDevice();
    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title + juce::String (c.how == Interruption::cancel ? " cancel" : " unplug"));
        auto& shown = showPage (c.kind);
        // Slow packets so that the transfer is still running when it is interrupted.
        device->faults().setPacketDelayMs (c.kind == Kind::project ? 20 : 500);
        // Every file is counted regardless of extension, so a partial file under any name would
        // show up.
        const auto filesBefore = dataDirectory.findChildFiles (juce::File::findFiles, false).size();
        // Imports take items the device holds ("BIG ONE", "POP BASICS"). Exports take the files
        // written above ("BIG FILE", "SET FILE").
        const auto itemName = c.direction == Direction::import ? (c.kind == Kind::project ? "BIG ONE" : "POP BASICS")
                                                               : (c.kind == Kind::project ? "BIG FILE" : "SET FILE");
        if (c.direction == Direction::import)
        {
            selectDeviceRow (c.kind, itemName);
            click (shown.getImportButton());
        }
        else
        {
            selectComputerRow (c.kind, itemName);
            click (shown.getExportButton());
        }
        ASSERT_TRUE (pumpUntil ([] { return progressWindow() != nullptr; }, kTransferMs));
        // The window's title tells the direction and kind, for example "Export Project".
        EXPECT_EQ (progressWindow()->getName(), c.title);

        if (c.how == Interruption::cancel)
        {
            pressAlertButton (progressWindow(), "Cancel");
            EXPECT_TRUE (pumpUntil ([] { return HidSequenceManager::getInstance()->getRequestor().getCurrentDataType() == 0xFF
                                                    && progressWindow() == nullptr; }, kTransferMs));
        }
        else
        {
            // Pulled out in the middle of a block; it stays away until it is plugged in again, so
            // the lamp is seen off however late the window gets to run.
            device->stop();
            EXPECT_TRUE (pumpUntil ([this] { return content->getConnectionText() == "Not Connected"; }, kConnectMs));
            // After an unplug, an alert titled like the transfer explains that it did not finish
            // because the device is no longer connected.
            auto* told = waitForAlert (c.title);
            ASSERT_NE (told, nullptr);
            EXPECT_EQ (alertText (told), "The transfer did not finish. Quillby is no longer connected.");
            EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
            closeAlertWindows();
            // The delay is cleared before reconnecting so the reconnection is not slowed. It is
            // cleared again below for the cancel cases.
            device->faults().setPacketDelayMs (0);
            ASSERT_TRUE (device->start()); // plugged in again
            ASSERT_TRUE (waitForLink());
        }
        device->faults().setPacketDelayMs (0);

        // Nothing partial on either side.
        EXPECT_EQ (dataDirectory.findChildFiles (juce::File::findFiles, false).size(), filesBefore);
        if (c.direction == Direction::exportToDevice)
        {
            // An interrupted export must leave no item of that name on the device.
            EXPECT_FALSE (deviceHoldsName (device->snapshot(), c.kind, itemName));
        }

        // The next transfer works without a restart.
        const auto next = importThroughPage (c.kind, c.kind == Kind::project ? "EMPTY" : "NEO SOUL");
        EXPECT_TRUE (next.existsAsFile());
        next.deleteFile();
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
        closeAlertWindows();
    }
}

// Imports two device items and then exports two files as batches, each ending in one summary. It
// also covers a name collision answered with "Keep Both".
TEST_F (TransferFlowTest, SeveralSelectedItemsMoveInOneBatchWithOneSummary)
{
    writeItemFile (Kind::chordset, "a.chs", "NEW SET A");
    writeItemFile (Kind::chordset, "b.chs", "NEO SOUL"); // a name the device holds already
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::chordset);

    // A click, then a Ctrl+click, as the list handles them.
    selectDeviceRow (Kind::chordset, "POP BASICS");
    // The command modifier adds JAZZ TWO FIVE to POP BASICS instead of replacing it.
    shown.getDeviceList().getTable().selectRowsBasedOnModifierKeys (deviceRowNamed (Kind::chordset, "JAZZ TWO FIVE"),
                                                                     juce::ModifierKeys::commandModifier, false);
    ASSERT_EQ (shown.getDeviceList().getNumSelected(), 2);
    ASSERT_TRUE (pumpPostedMessages()); // the list tells the page of the selection through the queue
    // With two rows selected, import stays enabled but rename is off.
    EXPECT_FALSE (shown.getDeviceRenameButton().isEnabled()) << "RENAME acts on one item";
    EXPECT_TRUE (shown.getImportButton().isEnabled());

    const auto before = dataFiles (Kind::chordset).size();
    click (shown.getImportButton());
    auto* summary = waitForAlert ("Import Chordsets", kTransferMs);
    ASSERT_NE (summary, nullptr);
    // JAZZ TWO FIVE is listed before POP BASICS, although POP BASICS was selected first.
    EXPECT_EQ (alertText (summary), "2 imported, 0 skipped, 0 failed.\n\nJAZZ TWO FIVE: imported\nPOP BASICS: imported");
    closeAlertWindows();
    // The count grows by exactly the two imported items.
    EXPECT_EQ (dataFiles (Kind::chordset).size(), before + 2);
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));

    // Two files out, one with a name the device holds already: the batch asks about it.
    ASSERT_TRUE (pumpUntil ([this] { return computerRowNamed (Kind::chordset, "NEW SET A") >= 0; }, 10000));
    selectComputerRow (Kind::chordset, "NEW SET A");
    auto& files = shown.getComputerList().getTable();
    const int neoRow = computerRowNamed (Kind::chordset, "NEO SOUL");
    ASSERT_GE (neoRow, 0);
    files.selectRowsBasedOnModifierKeys (neoRow, juce::ModifierKeys::commandModifier, false);
    ASSERT_EQ (shown.getComputerList().getNumSelected(), 2);
    click (shown.getExportButton());
    // Only the colliding file raises the question. NEW SET A goes across without one.
    auto* question = waitForAlert (NameCollisionDialog::kTitle, kTransferMs);
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (alertText (question).startsWith ("Quillby has a chordSet named NEO SOUL already.")) << alertText (question);
    // "Keep Both" sends the file under a free name, reported as "NEO SOUL 2", and leaves the
    // device's NEO SOUL in place.
    pressAlertButton (question, "Keep Both");
    summary = waitForAlert ("Export Chordsets", kTransferMs);
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (alertText (summary), "2 exported, 0 skipped, 0 failed.\n\n"
                                    "NEO SOUL: exported as \"NEO SOUL 2\"\n"
                                    "NEW SET A: exported");
    closeAlertWindows();
    const auto held = device->snapshot();
    // After the batch, the device holds the original name, the renamed copy, and the new set.
    for (const char* name : { "NEW SET A", "NEO SOUL", "NEO SOUL 2" })
        EXPECT_TRUE (deviceHoldsName (held, Kind::chordset, name)) << name;

    // One row by its arrow keeps the single export's refusal.
    selectComputerRow (Kind::chordset, "NEO SOUL");
    click (shown.getExportButton());
    auto* refused = waitForAlert ("");
    ASSERT_NE (refused, nullptr);
    EXPECT_EQ (alertText (refused), "Could not load this chordSet. A chordSet with the same name already exists.");
    closeAlertWindows();
}

// Drops two files whose names both collide onto the device list and answers "Replace" once for
// both. It checks that the replaced items were kept first and that the device ends with one item
// of each name.
TEST_F (TransferFlowTest, DroppedFilesReplaceTheDevicesItemsOnlyWhenTheUserSaysSo)
{
    const auto outside = folder / "desktop";
    ASSERT_TRUE (outside.createDirectory());
    const auto neo = writeItemFile (Kind::chordset, "neo.chs", "NEO SOUL", 7, outside);
    const auto pop = writeItemFile (Kind::chordset, "pop.chs", "POP BASICS", 8, outside);
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::chordset);
    // The device list is waited for before the drop, so the page has the device's names when the
    // drop arrives.
    ASSERT_TRUE (waitForDeviceList (Kind::chordset));
    const auto countOf = [] (const quillby::sim::SimDevice::Snapshot& held, const std::string& name) {
        return std::count_if (held.chordsets.begin(), held.chordsets.end(), [&] (const auto& c) { return c.second.name() == name; });
    };
    // This snapshot holds the bytes the replaced items had, to compare with the kept copies.
    const auto before = device->snapshot();

    const auto onDevice = shown.getDeviceList().getBounds().getCentre();
    // The drop point is the device list's centre in the page's coordinates, so the drop targets
    // that list.
    shown.filesDropped ({ neo.getFullPathName(), pop.getFullPathName() }, onDevice.x, onDevice.y);
    auto* question = waitForAlert (NameCollisionDialog::kTitle, kTransferMs);
    ASSERT_NE (question, nullptr);
    // Ticking kForTheRest before "Replace" applies the answer to the later collision too, so one
    // question covers both files.
    pressAlertButton (question, NameCollisionDialog::kForTheRest);
    pressAlertButton (question, "Replace");
    auto* summary = waitForAlert ("Export Chordsets", kTransferMs);
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (alertText (summary), "2 exported, 0 skipped, 0 failed.\n\n"
                                    "NEO SOUL: exported in place of the one on Quillby\n"
                                    "POP BASICS: exported in place of the one on Quillby");
    closeAlertWindows();

    // The replaced ones were kept first, with the bytes the device held.
    for (const char* name : { "NEO SOUL", "POP BASICS" })
    {
        // Exactly one copy per name must be found in the recovery folder, matched by the name and
        // the .chs extension.
        const auto kept = RecoveryFolder::location().findChildFiles (juce::File::findFiles, false, juce::String (name) + "*.chs");
        ASSERT_EQ (kept.size(), 1) << name;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (kept[0].loadFileAsData (bytes));
        bool same = false;
        // The copy must equal the old bytes of some device item with that name.
        for (const auto& [id, record] : before.chordsets)
            same = same || (record.name() == name && deviceBytes (before, Kind::chordset, id) == bytes);
        EXPECT_TRUE (same) << name;
    }

    // One of each name, holding the dropped file's chords; nothing else changed.
    const auto held = device->snapshot();
    // A replace keeps the number of chord sets the same; nothing is added.
    EXPECT_EQ (held.chordsets.size(), before.chordsets.size());
    for (const auto& file : { neo, pop })
    {
        juce::MemoryBlock expected;
        ASSERT_TRUE (file.loadFileAsData (expected));
        // The name is read back from the dropped file's own name field, not from the list of names
        // above.
        const auto name = ItemFileFormat::readNameField (static_cast<const char*> (expected.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, 12).toStdString();
        EXPECT_EQ (countOf (held, name), 1) << name;
        EXPECT_EQ (countOf (held, name + " 2"), 0) << name;
        for (const auto& [id, record] : held.chordsets)
            if (record.name() == name)
            {
                const auto got = deviceBytes (held, Kind::chordset, id);
                // Only the bytes after the name field are compared, and the sizes must match
                // exactly.
                const auto from = static_cast<size_t> (ItemFileFormat::kNameOffset + ItemFileFormat::kNameFieldSize);
                ASSERT_EQ (got.getSize(), expected.getSize());
                EXPECT_EQ (std::memcmp (static_cast<const char*> (got.getData()) + from, static_cast<const char*> (expected.getData()) + from,
                                        expected.getSize() - from), 0) << name << ": the new chords";
            }
    }
}

// Exercises drag and drop through the page's handlers directly: hover feedback, a mixed drop
// refused whole, copies with free names, a batch export, and a device row dragged across.
TEST_F (TransferFlowTest, DragAndDropMovesRowsAndFilesAndNamesAWrongFile)
{
    const auto outside = folder / "desktop";
    ASSERT_TRUE (outside.createDirectory());
    const auto good = writeItemFile (Kind::chordset, "good.chs", "DROPPED SET", 1, outside);
    const auto other = writeItemFile (Kind::chordset, "other.chs", "SECOND SET", 2, outside);
    const auto project = writeItemFile (Kind::project, "song.prj", "A SONG", 1, outside);
    // It has the chord-set extension but not a chord set's contents.
    const auto text = outside.getChildFile ("notes.chs");
    ASSERT_TRUE (text.replaceWithText ("not a chord set"));
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::chordset);
    const auto over = [&] (juce::Component& list) { return list.getBounds().getCentre(); };
    const auto onComputer = over (shown.getComputerList());
    const auto onDevice = over (shown.getDeviceList());
    const auto paths = [] (std::initializer_list<juce::File> files) {
        juce::StringArray p;
        for (const auto& f : files)
            p.add (f.getFullPathName());
        return p;
    };

    // While it hovers, the list shows whether it takes the drop.
    shown.fileDragMove (paths ({ project }), onComputer.x, onComputer.y);
    EXPECT_EQ (shown.getHoverTarget(), TransferPage::DropTarget::computerList);
    EXPECT_FALSE (shown.getHoverAccepts()) << "a project file on the chord-set page";
    shown.fileDragMove (paths ({ good }), onComputer.x, onComputer.y);
    EXPECT_TRUE (shown.getHoverAccepts());
    // Leaving the page clears the hover target.
    shown.fileDragExit ({});
    EXPECT_EQ (shown.getHoverTarget(), TransferPage::DropTarget::none);

    // A wrong file among good ones: named, and nothing is copied.
    const auto before = dataFiles (Kind::chordset).size();
    // The good file is refused along with the bad ones. The alert is read at once with no wait, so
    // the refusal happens within the drop call.
    shown.filesDropped (paths ({ good, text, project }), onComputer.x, onComputer.y);
    auto* refused = frontAlert();
    ASSERT_NE (refused, nullptr);
    EXPECT_TRUE (alertText (refused).startsWith ("Nothing was added. Only whole chordSet files (.chs) can be dropped here.")) << alertText (refused);
    EXPECT_TRUE (alertText (refused).contains ("notes.chs: ")) << alertText (refused);
    EXPECT_TRUE (alertText (refused).contains ("song.prj: ")) << alertText (refused);
    closeAlertWindows();
    EXPECT_EQ (dataFiles (Kind::chordset).size(), before);

    // Good files onto the computer list are copied in; the same again gets a free name.
    shown.filesDropped (paths ({ good }), onComputer.x, onComputer.y);
    shown.filesDropped (paths ({ good }), onComputer.x, onComputer.y);
    EXPECT_TRUE (dataDirectory.getChildFile ("good.chs").existsAsFile());
    EXPECT_TRUE (dataDirectory.getChildFile ("good_2.chs").existsAsFile());
    EXPECT_TRUE (good.existsAsFile()) << "copied, not moved";

    // Two files onto the device list: exported, as a batch.
    shown.filesDropped (paths ({ good, other }), onDevice.x, onDevice.y);
    auto* summary = waitForAlert ("Export Chordsets", kTransferMs);
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (alertText (summary), "2 exported, 0 skipped, 0 failed.\n\nDROPPED SET: exported\nSECOND SET: exported");
    closeAlertWindows();
    EXPECT_TRUE (deviceHoldsName (device->snapshot(), Kind::chordset, "SECOND SET"));

    // A device row dragged onto the computer list imports it; onto its own list, nothing.
    ASSERT_TRUE (waitForDeviceList (Kind::chordset));
    selectDeviceRow (Kind::chordset, "NEO SOUL");
    // A drag carrying kDeviceRowsDrag from the device list, held over its own list, is not
    // accepted.
    const juce::DragAndDropTarget::SourceDetails rows (juce::var (TransferPage::kDeviceRowsDrag), &shown.getDeviceList(), onDevice);
    shown.itemDragMove (rows);
    EXPECT_FALSE (shown.getHoverAccepts());
    const juce::DragAndDropTarget::SourceDetails dropped (juce::var (TransferPage::kDeviceRowsDrag), &shown.getDeviceList(), onComputer);
    const auto imported = dataFiles (Kind::chordset).size();
    // Dropped at the computer list's centre, it imports the selected row, NEO SOUL, as one new
    // file.
    shown.itemDropped (dropped);
    EXPECT_TRUE (pumpUntil ([&] { return dataFiles (Kind::chordset).size() == imported + 1; }, kTransferMs));
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

// Drives the same drops through the X server's drag and drop, so paths make the whole trip through
// the file manager's URI list. Skipped where it is not built for Linux.
TEST_F (TransferFlowTest, FilesDraggedInFromTheDesktopLandWhereTheyAreDropped)
{
#if ! JUCE_LINUX
    GTEST_SKIP() << "drops through the X server's drag and drop";
#else
    const auto outside = folder / "desktop";
    ASSERT_TRUE (outside.createDirectory());
    // A name with characters a file manager percent-encodes in its URI list (spaces, the
    // hash, the accented letters) and ones it leaves as they are (the plus, the apostrophe).
    const auto good = writeItemFile (Kind::chordset, juce::String::fromUTF8 ("Nuit d'\xc3\xa9t\xc3\xa9 + #2.chs"), "NIGHT SET", 1, outside);
    const auto forDevice = writeItemFile (Kind::chordset, "for the device.chs", "XDND SET", 2, outside);
    const auto project = writeItemFile (Kind::project, "song.prj", "A SONG", 1, outside);
    const auto text = outside.getChildFile ("notes.chs");
    ASSERT_TRUE (text.replaceWithText ("not a chord set"));
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::chordset);
    auto& computerList = shown.getComputerList();
    auto& deviceList = shown.getDeviceList();
    const auto paths = [] (std::initializer_list<juce::File> files) {
        juce::StringArray p;
        for (const auto& f : files)
            p.add (f.getFullPathName());
        return p;
    };

    // While files hover, the list under them shows whether it takes them; leaving clears it.
    ASSERT_TRUE (hoverFilesThroughX (computerList, paths ({ project })));
    EXPECT_EQ (shown.getHoverTarget(), TransferPage::DropTarget::computerList);
    EXPECT_FALSE (shown.getHoverAccepts()) << "a project file on the chord-set page";
    ASSERT_TRUE (leaveThroughX (computerList));
    // Leaving clears the hover target only after the X messages arrive, so it is waited for.
    EXPECT_TRUE (pumpUntil ([&] { return shown.getHoverTarget() == TransferPage::DropTarget::none; }, 10000));
    ASSERT_TRUE (hoverFilesThroughX (deviceList, paths ({ forDevice })));
    EXPECT_EQ (shown.getHoverTarget(), TransferPage::DropTarget::deviceList);
    EXPECT_TRUE (shown.getHoverAccepts());
    ASSERT_TRUE (leaveThroughX (deviceList));
    EXPECT_TRUE (pumpUntil ([&] { return shown.getHoverTarget() == TransferPage::DropTarget::none; }, 10000));

    // A good file onto the computer list: copied into the data directory, name and bytes.
    const auto before = dataFiles (Kind::chordset).size();
    ASSERT_TRUE (dropFilesThroughX (computerList, paths ({ good })));
    // The copy keeps the dropped file's name, accented letters and all, and its bytes must be
    // identical to the source.
    const auto copy = dataDirectory.getChildFile (good.getFileName());
    EXPECT_TRUE (pumpUntil ([&] { return copy.existsAsFile(); }, 10000)) << copy.getFullPathName();
    EXPECT_TRUE (copy.hasIdenticalContentTo (good));
    EXPECT_TRUE (pumpUntil ([&] { return computerRowNamed (Kind::chordset, "NIGHT SET") >= 0; }, 10000));
    // The hover target is cleared once the drop has landed.
    EXPECT_EQ (shown.getHoverTarget(), TransferPage::DropTarget::none);
    EXPECT_EQ (dataFiles (Kind::chordset).size(), before + 1);

    // A wrong file among good ones: the message names it, and nothing is copied.
    ASSERT_TRUE (dropFilesThroughX (computerList, paths ({ forDevice, text, project })));
    juce::AlertWindow* refused = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (refused = frontAlert()) != nullptr; }, 10000));
    EXPECT_TRUE (alertText (refused).startsWith ("Nothing was added. Only whole chordSet files (.chs) can be dropped here.")) << alertText (refused);
    EXPECT_TRUE (alertText (refused).contains ("notes.chs: ")) << alertText (refused);
    EXPECT_TRUE (alertText (refused).contains ("song.prj: ")) << alertText (refused);
    // Only the wrong files are named. The good one dropped with them is not mentioned.
    EXPECT_FALSE (alertText (refused).contains ("for the device.chs")) << alertText (refused);
    closeAlertWindows();
    EXPECT_EQ (dataFiles (Kind::chordset).size(), before + 1);

    // A good file onto the device list: it reaches the device and its list.
    ASSERT_FALSE (deviceHoldsName (device->snapshot(), Kind::chordset, "XDND SET"));
    // The file is exported to the device; the data directory gains nothing.
    ASSERT_TRUE (dropFilesThroughX (deviceList, paths ({ forDevice })));
    EXPECT_TRUE (pumpUntil ([&] { return deviceHoldsName (device->snapshot(), Kind::chordset, "XDND SET"); }, kTransferMs));
    EXPECT_TRUE (pumpUntil ([&] { return deviceRowNamed (Kind::chordset, "XDND SET") >= 0; }, kConnectMs));
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
    EXPECT_EQ (dataFiles (Kind::chordset).size(), before + 1) << "an export leaves the data directory alone";
#endif
}

// Imports five projects while the device refuses one and is unplugged during another. The summary
// must tell each item's outcome, and the folder must hold only the items reported as imported.
TEST_F (TransferFlowTest, ABatchOfFiveUnderFaultsSaysWhatHappenedAndLeavesNothingPartial)
{
    seedProject (20, "EX TWO", 1);
    seedProject (21, "EY REFUSED", 1);
    seedProject (22, "EZ FAT ONE", 40);
    seedProject (23, "EZZ LAST", 1);
    startDevice();
    openWindow();
    auto& shown = showPage (Kind::project);
    ASSERT_TRUE (waitForDeviceList (Kind::project));
    // In the list's order: EMPTY and EX TWO (imported), EY REFUSED (the device refuses it),
    // EZ FAT ONE (slow: the unplug comes during it), EZZ LAST (never started).
    selectDeviceRow (Kind::project, "EMPTY");
    auto& table = shown.getDeviceList().getTable();
    // A shift-click selects the whole range from EMPTY to EZZ LAST in the list's order: five rows.
    table.selectRowsBasedOnModifierKeys (deviceRowNamed (Kind::project, "EZZ LAST"), juce::ModifierKeys::shiftModifier, false);
    ASSERT_EQ (shown.getDeviceList().getNumSelected(), 5);
    ASSERT_TRUE (pumpPostedMessages()); // the list tells the page of the selection through the queue
    // The fault is set on the third such request, which in list order falls on EY REFUSED. Slow
    // packets keep EZ FAT ONE running long enough to be unplugged.
    device->faults().refuseNthRequestOf (0x03, 3);
    device->faults().setPacketDelayMs (20);

    const auto before = dataFiles (Kind::project).size();
    click (shown.getImportButton());
    ASSERT_TRUE (pumpUntil ([&] { return progressWindow() != nullptr && progressWindow()->getName() == "Import Projects"; }, kTransferMs));
    // The list re-sorts under the running batch (a click on its name column): the batch
    // holds its items by number and name, not by row.
    auto& header = table.getHeader();
    // Reversing the sort direction mid-batch reorders the rows. The results below must still match
    // items by name.
    header.setSortColumnId (header.getSortColumnId(), ! header.isSortedForwards());
    ASSERT_TRUE (pumpUntil ([this] { return deviceLog.count ("refused (fault)") == 1; }, kTransferMs));
    // The fourth item is under way: its blocks are arriving.
    const int sent = deviceLog.count ("<- 0x03");
    ASSERT_TRUE (pumpUntil ([&] { return deviceLog.count ("<- 0x03") >= sent + 3; }, kTransferMs));
    device->stop();

    auto* summary = waitForAlert ("Import Projects", kTransferMs);
    ASSERT_NE (summary, nullptr);
    // An item cut off mid-transfer counts as failed and nothing of it is kept. The item never
    // started counts as skipped.
    EXPECT_EQ (alertText (summary), "2 imported, 1 skipped, 2 failed.\n\n"
                                    "EMPTY: imported\n"
                                    "EX TWO: imported\n"
                                    "EY REFUSED: failed. Communication Error (0177)\n"
                                    "EZ FAT ONE: failed. Quillby is no longer connected; nothing of it was kept.\n"
                                    "EZZ LAST: skipped. Quillby is no longer connected.");
    closeAlertWindows();
    // What the summary says is what the folder holds: two files, nothing of the others.
    EXPECT_EQ (dataFiles (Kind::project).size(), before + 2);
    // The trailing wildcard also catches any file that was renamed to dodge a collision.
    for (const char* name : { "EY REFUSED*", "EZ FAT ONE*", "EZZ LAST*" })
        EXPECT_EQ (dataDirectory.findChildFiles (juce::File::findFiles, false, name).size(), 0) << name;
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

// Deletes a device project and then restores it from the ABOUT page's kept copies: once saved into
// the data directory, once sent back to the device, both byte for byte.
TEST_F (TransferFlowTest, ADeviceDeleteIsUndoneFromTheAboutPage)
{
    startDevice();
    openWindow();
    auto& projects = showPage (Kind::project);
    ASSERT_TRUE (waitForDeviceList (Kind::project));
    // Project 5 is SKETCH; its bytes are read before the delete.
    const auto held = deviceBytes (device->snapshot(), Kind::project, 5);
    selectDeviceRow (Kind::project, "SKETCH");
    click (projects.getDeviceDeleteButton());
    pressAlertButton (waitForAlert ("Delete Project"), "OK");
    ASSERT_TRUE (pumpUntil ([&] { return ! deviceHoldsName (device->snapshot(), Kind::project, "SKETCH"); }, kTransferMs));
    ASSERT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));

    // The ABOUT page lists the copy, newest first, with the history's last lines.
    for (auto* child : content->getTransitionCtrlBar()->getChildren())
        if (auto* tab = dynamic_cast<juce::Button*> (child); tab != nullptr && tab->getButtonText() == "ABOUT")
            click (*tab);
    // The ABOUT tab, once clicked, must make a SettingView the current view.
    auto* about = dynamic_cast<SettingView*> (content->getCurrentView());
    ASSERT_NE (about, nullptr);
    auto& kept = about->getRecoveredItems();
    const auto& entries = kept.getEntries();
    // An index equal to the size means no SKETCH entry, which the next assertion catches.
    const auto sketch = static_cast<int> (std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.name == "SKETCH"; })
                                          - entries.begin());
    ASSERT_LT (sketch, entries.size());
    // Send stays disabled until a row of the kept list is selected.
    EXPECT_FALSE (kept.getSendButton().isEnabled()) << "nothing selected yet";
    EXPECT_TRUE (about->getHistoryText().getText().contains ("delete project SKETCH: done")) << about->getHistoryText().getText();

    // Saved into the data directory: the same bytes, under a name of its own.
    kept.getList().selectRow (sketch);
    click (kept.getSaveButton());
    // Saving switches to the project page; it is waited for before the directory is checked.
    ASSERT_TRUE (pumpUntil ([&] { return projects.isCurrentView(); }, 10000)) << "the project page shows where it went";
    // The saved file gets a name of its own starting with SKETCH, and exactly one must match.
    const auto saved = dataDirectory.findChildFiles (juce::File::findFiles, false, "SKETCH*.prj");
    ASSERT_EQ (saved.size(), 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved[0].loadFileAsData (bytes));
    EXPECT_EQ (bytes, held);

    // Sent back to the device: the same bytes again.
    for (auto* child : content->getTransitionCtrlBar()->getChildren())
        if (auto* tab = dynamic_cast<juce::Button*> (child); tab != nullptr && tab->getButtonText() == "ABOUT")
            click (*tab);
    // kept was taken before the switch away, so this relies on the same ABOUT view coming back
    // when its tab is clicked again.
    kept.getList().selectRow (sketch);
    click (kept.getSendButton());
    ASSERT_TRUE (pumpUntil ([&] { return deviceHoldsName (device->snapshot(), Kind::project, "SKETCH"); }, kTransferMs));
    const auto back = device->snapshot();
    for (const auto& [id, record] : back.projects)
        if (record.name() == "SKETCH")
        {
            // Each device item named SKETCH must hold the bytes the deleted item had.
            EXPECT_EQ (deviceBytes (back, Kind::project, id), held);
        }
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}
