// The transfer pages' rules without a window: which check refuses first, what reaches the
// request layer, and what each report makes the window show. A fake request layer stands
// in for the device; the end-to-end paths are the page tests'.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "pages/transfer/TransferController.h"
#include "protocol/ResultCodes.h"
#include "storage/ItemFileFormat.h"
#include "DemoContent.h"

#include <functional>
#include <map>
#include <set>

using quillby::test::TempFolder;
using failuretext::Action;
using failuretext::Refusal;

namespace
{
// Stands in for the request layer. Each request is recorded as a line of text in the order made,
// and each test sets the fields below so the controller's checks pass or refuse.
struct FakeOps final : TransferItemOps
{
    bool connected = true;
    // The names and IDs the device reports. Tests replace them to change which names are taken and
    // which numbers exist.
    std::set<juce::String> names { "HOUSE 124", "SKETCH" };
    std::set<int> ids { 0, 1, 5 };
    // Item 0 is the one in use, which matches deviceNames' "IN USE".
    int inUse = 0;
    // Empty means the folder can be written; any text is returned as the reason it cannot.
    juce::String folderProblem;
    juce::StringArray requests;

    void requestInfo() override { requests.add ("info"); }
    void requestImport (std::uint8_t id, const juce::String& name, const juce::File& folder) override
    {
        requests.add ("import " + juce::String (id) + " " + name + " into " + folder.getFileName());
    }
    // Reads the name field from the file's first block, so a test sees the name the device would
    // show, including the name put into a renamed copy.
    void requestQueryExport (const juce::File& file, int patternCount) override
    {
        requests.add ("query " + file.getFileName() + " " + juce::String (patternCount));
        // The name inside the file is what the device will show.
        juce::MemoryBlock block;
        ItemFileFormat::readWholeBlockAt (file, 0, block);
        queriedNames.add (ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, 12));
        queriedFiles.add (file);
    }
    juce::StringArray queriedNames;
    juce::Array<juce::File> queriedFiles;
    void requestRename (std::uint8_t id, const juce::String& name) override { requests.add ("rename " + juce::String (id) + " " + name); }
    void requestDelete (std::uint8_t id) override { requests.add ("delete " + juce::String (id)); }
    void cancelTransfer() override { requests.add ("cancel"); }
    // Fixed at one half, so batch progress can be checked: one item done plus the second half done
    // gives 1.5 / 6.
    double transferProgress() const override { return 0.5; }

    bool isConnected() const override { return connected; }
    bool nameExistsOnDevice (const juce::String& name) const override { return names.count (name) > 0; }
    bool idExistsOnDevice (int id) const override { return ids.count (id) > 0; }
    // Returns what the device holds under a number, or nullopt when it holds nothing. Tests edit
    // deviceNames to make items appear or go.
    std::optional<juce::String> deviceNameOf (int id) const override
    {
        const auto found = deviceNames.find (id);
        return found != deviceNames.end() ? std::optional<juce::String> (found->second) : std::nullopt;
    }
    // Kept apart from names and ids, so a number can hold a different name than a batch item
    // expects: 5 holds SKETCH where a batch says RENAMED.
    std::map<int, juce::String> deviceNames { { 0, "IN USE" }, { 1, "HOUSE 124" }, { 2, "TWO" }, { 3, "THREE" }, { 4, "FOUR" }, { 5, "SKETCH" } };
    int itemInUse() const override { return inUse; }
    juce::String problemWritingImport (const juce::File&) const override { return folderProblem; }
    juce::Array<int> remainingCapacities() const override { return { 3 }; }
    void forgetCapacities() override {}
};

// Records each window, status line and list refresh as text in order. It also keeps the batch and
// the finished flags the controller hands over, so tests can read them later.
struct RecordingDisplay final : TransferController::Display
{
    juce::StringArray shown;
    void showWarning (const juce::String& title, const juce::String& text) override { shown.add ("box [" + title + "] " + text); }
    void showStatusLine (const juce::String& text) override { shown.add ("line " + text); }
    void deviceItemsChanged() override { shown.add ("device list"); }
    void computerFilesChanged() override { shown.add ("computer list"); }
    void openProgressWindow (const juce::String& title, const juce::String& message, bool hasCancel) override
    {
        shown.add ("progress [" + title + "] " + message + (hasCancel ? " with Cancel" : ""));
    }
    void openBatchWindow (const juce::String& title, std::shared_ptr<const TransferBatch> b, std::atomic<bool>& finished) override
    {
        shown.add ("batch window [" + title + "]");
        batch = std::move (b);
        batchFinished = &finished;
    }
    // The status is read once on opening to record the first step's text, then kept so the test
    // can read later steps.
    void openStepsWindow (const juce::String& title, std::function<juce::String()> status, std::atomic<bool>& finished) override
    {
        shown.add ("steps window [" + title + "] " + status());
        stepStatus = std::move (status);
        stepsFinished = &finished;
    }
    std::function<juce::String()> stepStatus;
    std::atomic<bool>* stepsFinished = nullptr;
    void askDeleteForGood (const juce::Array<juce::File>& files, const juce::String& reason) override
    {
        shown.add ("ask to delete " + juce::String (files.size()) + " for good: " + reason);
    }
    void askNameCollision (const juce::String& name, bool moreFollow) override
    {
        shown.add ("ask " + name + (moreFollow ? " (more follow)" : ""));
    }
    std::shared_ptr<const TransferBatch> batch;
    std::atomic<bool>* batchFinished = nullptr;
};

/** A whole project file (two patterns) with the name inside. */
juce::File writeProjectFile (const juce::File& folder, const juce::String& fileName, const std::string& name)
{
    // The header followed by each pattern, so the file holds the inner name at the offset FakeOps
    // reads.
    const auto project = quillby::sim::makeDemoProject (name, 2, 3);
    juce::MemoryBlock bytes (project.header.data(), project.header.size());
    for (const auto& p : project.patterns)
        bytes.append (p.data(), p.size());
    const auto file = folder.getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// Each test gets a new controller that owns its FakeOps, and ops points into it. Members are
// destroyed in reverse order, so the controller goes before the display it was given.
class TransferControllerTest : public ::testing::Test
{
protected:
    // Project is the default item, which is why the titles read "Project".
    explicit TransferControllerTest (TransferItem item = TransferItem::project)
    {
        auto fake = std::make_unique<FakeOps>();
        // The pointer is taken before ownership moves into the controller, and it stays valid for
        // as long as the controller lives.
        ops = fake.get();
        controller = std::make_unique<TransferController> (item, std::move (fake));
        controller->setDisplay (&display);
    }

    FakeOps* ops = nullptr;
    RecordingDisplay display;
    std::unique_ptr<TransferController> controller;
};
} // namespace

// Empty is checked before length, and length before characters. Twelve characters pass; thirteen
// fail even when a forbidden character is also present.
TEST_F (TransferControllerTest, NameChecksInTheirOrder)
{
    struct Case { const char* name; std::optional<Refusal> refusal; };
    const Case cases[] = {
        { "", Refusal::nameEmpty },
        { "THIRTEEN CHAR", Refusal::nameTooLong },
        { "THIRTEEN/CHAR", Refusal::nameTooLong }, // the length is checked first
        { "A/B", Refusal::nameHasForbiddenCharacter },
        { "TAB\tNAME", Refusal::nameHasForbiddenCharacter },
        { "TWELVE CHARS", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto verdict = controller->checkNewName (juce::String::fromUTF8 (c.name));
        EXPECT_EQ (verdict.has_value(), c.refusal.has_value()) << c.name;
        if (verdict && c.refusal)
        {
            EXPECT_EQ (verdict->reason, *c.refusal) << c.name;
        }
    }
}

TEST_F (TransferControllerTest, DeviceItemChecksRefuseInOrderAndAskNothing)
{
    struct Case
    {
        const char* what;
        bool connected;
        // picked is the item the action began on, and now is the one selected when it runs. The
        // in-use check goes by picked (0 is in use though now is 33), and the existence check goes
        // by now (33 is not among ids while 5 is).
        int picked, now;
        const char* newName;
        Refusal refusal;
    };
    const Case cases[] = {
        // Every later check would refuse too: the first in the order speaks.
        { "not connected", false, 0, 33, "SKETCH", Refusal::notConnected },
        { "in use (the item picked, even if the selection moved)", true, 0, 33, "SKETCH", Refusal::itemInUse },
        { "gone from the device", true, 5, 33, "SKETCH", Refusal::noSuchItem },
        { "name taken", true, 5, 5, "SKETCH", Refusal::nameTaken },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ops->connected = c.connected;
        display.shown.clear();
        EXPECT_FALSE (controller->renameDeviceItem (c.picked, c.now, c.newName));
        ASSERT_EQ (display.shown.size(), 1);
        EXPECT_TRUE (display.shown[0].startsWith ("box [Rename Project] Could not rename this project."));
        // The window text is the table's own refusal text, so the controller takes its words from
        // that table.
        EXPECT_EQ (failuretext::forRefusal (c.refusal, Action::rename, TransferItem::project, c.newName).window,
                   display.shown[0].fromFirstOccurrenceOf ("] ", false, false));
    }
    EXPECT_FALSE (controller->deleteDeviceItem (0, 0));
    EXPECT_TRUE (display.shown.joinIntoString ("\n").contains ("box [Delete Project] Could not delete this project. The project is being used by Quillby."));
    // No refused action reached the request layer.
    EXPECT_TRUE (ops->requests.isEmpty()) << ops->requests.joinIntoString (", ");

    // The request goes to the current number: picked 5 with now 1 sends "rename 1".
    EXPECT_TRUE (controller->renameDeviceItem (5, 1, "NEW NAME"));
    EXPECT_TRUE (controller->deleteDeviceItem (5, 5));
    EXPECT_EQ (ops->requests, juce::StringArray ({ "rename 1 NEW NAME", "delete 5" }));
}

TEST_F (TransferControllerTest, ExportRefusesATakenNameWithTheLoadWording)
{
    TempFolder folder;
    const auto file = folder.get().getChildFile ("SKETCH_1.prj");
    ASSERT_TRUE (file.replaceWithText ("x"));
    // The name passed in is checked, not the file name. SKETCH is taken, so the box uses the load
    // wording with no title.
    EXPECT_FALSE (controller->exportFile (file, "SKETCH", 2));
    EXPECT_EQ (display.shown, juce::StringArray ({ "box [] Could not load this project. A project with the same name already exists." }));
    // A file that does not exist is refused as well. Only the third call queries, sending the file
    // name and the pattern count.
    EXPECT_FALSE (controller->exportFile (folder.get().getChildFile ("missing.prj"), "OTHER", 2));
    EXPECT_TRUE (controller->exportFile (file, "OTHER", 2));
    EXPECT_EQ (ops->requests, juce::StringArray ({ "query SKETCH_1.prj 2" }));
}

TEST_F (TransferControllerTest, ImportGoesToTheFolderGivenAndAnUnwritableOneIsNamed)
{
    TempFolder folder;
    // 64 is refused and nothing is sent; the accepted import names the folder it goes into.
    EXPECT_FALSE (controller->importItem (64, "TOO FAR", folder.get()));
    EXPECT_TRUE (controller->importItem (1, "HOUSE 124", folder.get()));
    EXPECT_EQ (ops->requests, juce::StringArray ({ "import 1 HOUSE 124 into " + folder.get().getFileName() }));

    // importStarted opens the window with Cancel and marks the transfer as running until its
    // response arrives.
    controller->importStarted();
    EXPECT_EQ (controller->runningTransfer(), "Import Project");
    // The folder's problem is shown once the device answers that the data could not be written;
    // the window capitalises it and adds a period.
    ops->folderProblem = "cannot write a file in /mnt/full: No space left on device";
    controller->importResponsed (resultcode::kDataNotWritable);
    EXPECT_EQ (controller->runningTransfer(), "");
    EXPECT_EQ (display.shown, juce::StringArray ({ "progress [Import Project] Transferring... with Cancel",
                                                   "box [] Could not import this project. Cannot write a file in /mnt/full: No space left on device." }));

    display.shown.clear();
    // A success refreshes only the computer's list.
    controller->importResponsed (resultcode::kSuccess);
    EXPECT_EQ (display.shown, juce::StringArray ({ "computer list" }));
}

TEST_F (TransferControllerTest, ReportsReachTheWindowAsTheTableSays)
{
    controller->infoResponsed (resultcode::kBusy, false);
    controller->infoResponsed (resultcode::kSuccess, false);
    // A busy info answer goes to the status line. A success clears it with an empty line, and a
    // success whose second argument is true also refreshes the device list.
    controller->infoResponsed (resultcode::kSuccess, true);
    controller->deleteResponsed (resultcode::kBusy);
    controller->renameResponsed (177);
    controller->queryExportResponsed (resultcode::kNoRoom);
    // A query refused for lack of room opens an untitled box with the load wording, and an
    // accepted query shows nothing. renameStarted then opens a progress window without Cancel.
    controller->queryExportResponsed (resultcode::kSuccess);
    controller->renameStarted();
    EXPECT_EQ (display.shown, juce::StringArray ({ "line Get Project Info | Quillby is busy.", "line ", "line ", "device list",
                                                   "box [Delete Project] Quillby is busy.", "box [Rename Project] Communication Error (0177)",
                                                   "box [] Cannot load the project. Not enough space on Quillby.",
                                                   "progress [Rename Project] Renaming..." }));
}

TEST_F (TransferControllerTest, LinkErrorsOfTheKindOnlyAndAnUnplugDuringATransfer)
{
    controller->linkErrorOccurred (0x51, 5); // a chord-set request: not this page's
    controller->linkErrorOccurred (0x30, 5); // the pattern page's
    controller->linkErrorOccurred (0x01, 5);
    // Only the 0x01 error belongs to this page, and it shows under Delete Project.
    EXPECT_EQ (display.shown, juce::StringArray ({ "box [Delete Project] Communication Error (0005)" }));

    display.shown.clear();
    controller->connectionChanged (false); // nothing running: nothing to say
    controller->exportStarted();
    // Once a transfer runs, the unplug ends it with one box, and the next unplug finds nothing
    // running.
    controller->connectionChanged (false);
    controller->connectionChanged (false); // said once
    EXPECT_EQ (display.shown, juce::StringArray ({ "progress [Export Project] Transferring... with Cancel",
                                                   "box [Export Project] The transfer did not finish. Quillby is no longer connected." }));
}

TEST_F (TransferControllerTest, ATransferThatEndedIsNotToldAgainAtTheNextUnplug)
{
    struct Case
    {
        const char* what;
        std::function<void (TransferController&)> end;
        bool toldAtUnplug;
    };
    // A cancel or a damaged packet of the running kind ends the transfer, so the unplug says
    // nothing. A send error, a failed list poll or another kind's cancel leaves the transfer
    // running, so the unplug reports it.
    const Case cases[] = {
        { "a cancel", [] (auto& c) { c.transferCancelled (0x03); }, false },
        { "a damaged packet", [] (auto& c) { c.linkErrorOccurred (0x03, HidDeviceManager::kResultRecvCrcError, false); }, false },
        { "the device going away", [] (auto& c) { c.linkErrorOccurred (0x03, HidDeviceManager::kResultSendDataError, false); }, true },
        { "the list's poll failing", [] (auto& c) { c.linkErrorOccurred (0x00, HidDeviceManager::kResultRecvCrcError, false); }, true },
        { "another kind's cancel", [] (auto& c) { c.transferCancelled (0x53); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        controller->importStarted();
        c.end (*controller);
        display.shown.clear();
        controller->connectionChanged (false);
        EXPECT_EQ (display.shown.size(), c.toldAtUnplug ? 1 : 0) << display.shown.joinIntoString ("\n");
        // A second unplug ends anything still running, so the next case starts clean.
        controller->connectionChanged (false);
    }
}

TEST_F (TransferControllerTest, ABatchGoesOnPastRefusalsAndEndsWhenTheDeviceGoes)
{
    TempFolder folder;
    // Every item's number exists, so no item is refused for being gone.
    ops->ids = { 0, 1, 2, 3, 4, 5 };
    // Six items: the one in use is fine to import; one number now holds another name.
    juce::Array<TransferBatch::Item> items;
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>> {
             { 1, "HOUSE 124" }, { 2, "TWO" }, { 3, "THREE" }, { 5, "RENAMED" }, { 4, "FOUR" }, { 0, "IN USE" } })
        items.add ({ id, name, {}, -1 });
    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::import, items, folder.get()));
    EXPECT_FALSE (controller->startBatch (TransferBatch::Job::import, items, folder.get())) << "one batch at a time";
    ASSERT_NE (display.batch, nullptr);
    EXPECT_EQ (display.batch->status(), "Importing 1 of 6: HOUSE 124");

    controller->importStarted(); // no window of its own inside a batch
    controller->importResponsed (resultcode::kSuccess);
    EXPECT_EQ (display.batch->status(), "Importing 2 of 6: TWO");
    // The fake reports 0.5, so one item done plus half of the current one gives (1 + 0.5) / 6.
    EXPECT_DOUBLE_EQ (display.batch->progress (0.5), 1.5 / 6);
    controller->importStarted();
    controller->importResponsed (resultcode::kRefused); // the device refuses the second
    controller->importStarted();                        // the third runs...
    // The device going away fails the running item and skips the three not yet started, which
    // gives 1 imported, 3 skipped, 2 failed.
    controller->connectionChanged (false);              // ...when the device goes away

    const auto into = " into " + folder.get().getFileName();
    EXPECT_EQ (ops->requests.joinIntoString (","), "import 1 HOUSE 124" + into + ",import 2 TWO" + into + ",import 3 THREE" + into);
    // The batch is dropped and its finished flag is set, so the batch window can close.
    EXPECT_EQ (controller->currentBatch(), nullptr);
    EXPECT_TRUE (display.batchFinished->load());
    EXPECT_EQ (display.shown[0], "batch window [Import Projects]");
    EXPECT_EQ (display.shown.size(), 4) << display.shown.joinIntoString ("\n");
    EXPECT_EQ (display.shown[display.shown.size() - 1],
               "box [Import Projects] 1 imported, 3 skipped, 2 failed.\n\n"
               "HOUSE 124: imported\n"
               "TWO: failed. Communication Error (0177)\n"
               "THREE: failed. Quillby is no longer connected; nothing of it was kept.\n"
               "RENAMED: skipped. Quillby is no longer connected.\n"
               "FOUR: skipped. Quillby is no longer connected.\n"
               "IN USE: skipped. Quillby is no longer connected.");
}

TEST_F (TransferControllerTest, ABatchSkipsWhatItsChecksRefuseAndACancelSkipsTheRest)
{
    // Deletes: the item in use and a number that now holds another name are skipped.
    juce::Array<TransferBatch::Item> items;
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>> { { 0, "IN USE" }, { 5, "RENAMED" }, { 1, "HOUSE 124" }, { 2, "TWO" } })
        items.add ({ id, name, {}, -1 });
    ops->ids = { 0, 1, 2, 5 };
    // The checks run item by item before anything is sent. 0 is in use and 5 now holds SKETCH, so
    // the first request is the delete of 1.
    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::remove, items));
    EXPECT_EQ (ops->requests.joinIntoString (","), "delete 1");
    controller->cancelBatch(); // a delete has no cancel of its own: it ends, the rest is skipped
    controller->deleteResponsed (resultcode::kSuccess);
    // No further delete follows the cancel.
    EXPECT_EQ (ops->requests.joinIntoString (","), "delete 1");
    EXPECT_EQ (display.shown[display.shown.size() - 1],
               "box [Delete Projects] 1 deleted, 3 skipped, 0 failed.\n\n"
               "IN USE: skipped. Could not delete this project. The project is being used by Quillby.\n"
               "RENAMED: skipped. Quillby no longer holds it under that number.\n"
               "HOUSE 124: deleted\n"
               "TWO: skipped. Cancelled.");

    // An import cancelled in the middle: the request layer's cancel, then its report.
    TempFolder folder;
    ops->requests.clear();
    items.clearQuick();
    items.add ({ 1, "HOUSE 124", {}, -1 });
    items.add ({ 2, "TWO", {}, -1 });
    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::import, items, folder.get()));
    controller->importStarted();
    controller->cancelBatch();
    // The cancel reaches the request layer as "cancel" after the import. The report then ends the
    // running item as skipped with nothing kept, and the rest as cancelled.
    controller->transferCancelled (0x03);
    EXPECT_EQ (ops->requests.size(), 2);
    EXPECT_EQ (ops->requests[1], "cancel");
    EXPECT_TRUE (display.shown[display.shown.size() - 1].endsWith ("HOUSE 124: skipped. Cancelled; nothing of it was kept.\nTWO: skipped. Cancelled."))
        << display.shown.joinIntoString ("\n");
}

TEST_F (TransferControllerTest, AFreeNameIsNumberedAndFitsTheLengthLimit)
{
    // HOUSE 124 2 and TWELVE CHA 2 are taken, so numbering goes on to 3.
    ops->names = { "HOUSE 124", "HOUSE 124 2", "TWELVE CHARS", "TWELVE CHA 2", "X" };
    const std::pair<const char*, const char*> cases[] = {
        { "HOUSE 124", "HOUSE 124 3" },    // the first number no item has
        { "TWELVE CHARS", "TWELVE CHA 3" }, // shortened so that the number fits
        { "ABCDEFGHI JK", "ABCDEFGHI 2" },  // no space left before the number
        { "X", "X 2" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (controller->freeDeviceName (name), expected) << name;
}

TEST_F (TransferControllerTest, ATakenNameInABatchIsAskedAboutAndTheDeviceNeverLacksTheItem)
{
    TempFolder folder;
    juce::Array<TransferBatch::Item> items;
    for (const auto& [file, name] : std::vector<std::pair<const char*, const char*>> {
             { "a.prj", "HOUSE 124" }, { "b.prj", "NEW" }, { "c.prj", "SKETCH" }, { "d.prj", "TWO" }, { "e.prj", "IN USE" } })
        items.add ({ -1, name, writeProjectFile (folder.get(), file, name), 2 });
    // HOUSE 124 and HOUSE 124 2 are taken, so keep-both gives HOUSE 124 3. NEW is free, and the
    // other three names are taken.
    ops->names = { "HOUSE 124", "HOUSE 124 2", "SKETCH", "TWO", "IN USE" };
    ops->ids = { 0, 1, 2, 5 };
    // Answers one export the way the device would: the query is accepted, the export starts, then
    // the given result comes back.
    const auto exportAnswered = [this] (int code) {
        controller->queryExportResponsed (resultcode::kSuccess);
        controller->exportStarted();
        controller->exportResponsed (code);
    };
    // The last argument turns on asking about taken names. Without it a taken name is refused, as
    // in the next test.
    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::exportFiles, items, {}, true));

    // Keep both, for this one only: the new one goes under the first free name.
    EXPECT_EQ (display.shown.joinIntoString ("|"), "batch window [Export Projects]|ask HOUSE 124 (more follow)");
    EXPECT_TRUE (ops->requests.isEmpty()) << "nothing is sent before the answer";
    // false limits the answer to this item only.
    controller->answerNameCollision (TransferBatch::Collision::keepBoth, false);
    ASSERT_EQ (ops->queriedNames, juce::StringArray ({ "HOUSE 124 3" }));
    const auto copy = ops->queriedFiles.getLast();
    EXPECT_NE (copy.getParentDirectory(), folder.get()) << "the user's file is not changed";
    exportAnswered (resultcode::kSuccess);
    EXPECT_FALSE (copy.exists()) << "the copy is gone once sent";

    // A free name goes as it is; then replace, for the rest too: the new item is on the
    // device, the list is read again, and only then is the old one deleted and the new one renamed.
    EXPECT_EQ (ops->requests.strings.getLast(), "query b.prj 2");
    exportAnswered (resultcode::kSuccess);
    EXPECT_EQ (display.shown.strings.getLast(), "ask SKETCH (more follow)");
    // true makes replace stand for the rest. The file is first exported under the free name SKETCH
    // 2.
    controller->answerNameCollision (TransferBatch::Collision::replace, true);
    EXPECT_EQ (ops->queriedNames.strings.getLast(), "SKETCH 2");
    exportAnswered (resultcode::kSuccess);
    // After the export the list is read again. The old item is deleted only once the new name
    // shows up in it.
    EXPECT_EQ (ops->requests.strings.getLast(), "info");
    controller->infoResponsed (resultcode::kSuccess, false); // one poll behind: not listed yet
    EXPECT_EQ (ops->requests.strings.getLast(), "info");
    ops->deviceNames[7] = "SKETCH 2";
    // SKETCH 2 is now listed under 7, so the old SKETCH (5) is deleted first and 7 is renamed
    // afterwards.
    controller->infoResponsed (resultcode::kSuccess, true);
    EXPECT_EQ (ops->requests.strings.getLast(), "delete 5");
    controller->deleteResponsed (resultcode::kSuccess);
    // Once deleted, 5 is no longer listed.
    ops->deviceNames.erase (5);
    EXPECT_EQ (ops->requests.strings.getLast(), "rename 7 SKETCH");
    controller->renameResponsed (resultcode::kSuccess);

    // The answer stands: TWO is replaced without asking, but the device refuses the delete.
    EXPECT_EQ (ops->queriedNames.strings.getLast(), "TWO 2");
    exportAnswered (resultcode::kSuccess);
    ops->deviceNames[8] = "TWO 2";
    controller->infoResponsed (resultcode::kSuccess, true);
    EXPECT_EQ (ops->requests.strings.getLast(), "delete 2");
    // The refused delete fails the item and leaves the new copy on the device as TWO 2.
    controller->deleteResponsed (resultcode::kRefused);

    // The item the device uses cannot be replaced: skipped before anything is sent.
    EXPECT_EQ (ops->requests.strings.getLast(), "delete 2");
    // With the last item skipped, the batch is over.
    EXPECT_EQ (controller->currentBatch(), nullptr);
    EXPECT_EQ (display.shown.strings.getLast(),
               "box [Export Projects] 3 exported, 1 skipped, 1 failed.\n\n"
               "HOUSE 124: exported as \"HOUSE 124 3\"\n"
               "NEW: exported\n"
               "SKETCH: exported in place of the one on Quillby\n"
               "TWO: failed. It is on Quillby as \"TWO 2\"; the old one was kept. Communication Error (0177)\n"
               "IN USE: skipped. Not replaced. Could not delete this project. The project is being used by Quillby.");
    EXPECT_EQ (display.shown.joinIntoString ("|").indexOf ("progress ["), -1) << "no window per item inside a batch";
}

TEST_F (TransferControllerTest, SkipAndCancelWhileAskedSendNothing)
{
    TempFolder folder;
    juce::Array<TransferBatch::Item> items;
    for (const auto& [file, name] : std::vector<std::pair<const char*, const char*>> { { "a.prj", "SKETCH" }, { "b.prj", "HOUSE 124" }, { "c.prj", "NEW" } })
        items.add ({ -1, name, writeProjectFile (folder.get(), file, name), 2 });

    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::exportFiles, items, {}, true));
    // SKETCH is skipped and the question moves on to HOUSE 124.
    controller->answerNameCollision (TransferBatch::Collision::skip, false);
    EXPECT_EQ (display.shown.strings.getLast(), "ask HOUSE 124 (more follow)");
    controller->cancelBatch(); // the batch window's Cancel while the question is open
    controller->answerNameCollision (TransferBatch::Collision::replace, false); // too late: ignored
    EXPECT_TRUE (ops->requests.isEmpty()) << ops->requests.joinIntoString (", ");
    EXPECT_EQ (display.shown.strings.getLast(), "box [Export Projects] 0 exported, 3 skipped, 0 failed.\n\n"
                                        "SKETCH: skipped. Quillby has one of this name; skipped as asked.\n"
                                        "HOUSE 124: skipped. Cancelled.\n"
                                        "NEW: skipped. Cancelled.");

    // Without the question (the arrow's batch of the command line), a taken name is refused as before.
    display.shown.clear();
    // Without the asking flag the checks refuse SKETCH and HOUSE 124, so only NEW is queried.
    // Requests was still empty from the first part.
    ASSERT_TRUE (controller->startBatch (TransferBatch::Job::exportFiles, items));
    EXPECT_EQ (ops->requests.joinIntoString (","), "query c.prj 2");
    // Ending NEW ends the batch.
    controller->exportResponsed (resultcode::kSuccess);
    EXPECT_TRUE (display.shown.strings.getLast().contains ("SKETCH: skipped. Could not load this project. A project with the same name already exists."))
        << display.shown.joinIntoString ("\n");
}

TEST_F (TransferControllerTest, ADeviceDeleteKeepsACopyFirstAndWithoutOneDeletesNothing)
{
    TempFolder folder;
    // With a recovery folder set, a device delete first imports the item into that folder.
    controller->setRecoveryFolder (folder.get());
    // The copy is imported under the item's own number and name: 5 is SKETCH.
    const auto into = "import 5 SKETCH into " + folder.get().getFileName();
    // How the copy ends, and what the user is told.
    struct Case
    {
        const char* what;
        std::function<void (TransferController&, FakeOps&)> copyEnds;
        const char* told; // empty: the delete goes on
    };
    const Case cases[] = {
        { "copied", [] (TransferController& c, FakeOps&) { c.importStarted(); c.importResponsed (resultcode::kSuccess); }, "" },
        { "busy", [] (TransferController& c, FakeOps&) { c.importResponsed (resultcode::kBusy); },
          "box [Delete Project] Could not delete this project. A copy could not be kept (Quillby is busy). Nothing was deleted." },
        { "cancelled", [] (TransferController& c, FakeOps&) { c.importStarted(); c.transferCancelled (0x03); },
          "box [Delete Project] Could not delete this project. A copy could not be kept (cancelled). Nothing was deleted." },
        { "unplugged", [] (TransferController& c, FakeOps& o) { c.importStarted(); o.connected = false; c.connectionChanged (false); },
          "box [Delete Project] Could not delete this project. A copy could not be kept (Quillby is no longer connected). Nothing was deleted." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The unplugged case leaves the fake disconnected, so each case reconnects it.
        ops->connected = true;
        ops->requests.clear();
        display.shown.clear();
        ASSERT_TRUE (controller->deleteDeviceItem (5, 5));
        EXPECT_EQ (ops->requests.joinIntoString (","), into);
        c.copyEnds (*controller, *ops);
        if (juce::String (c.told).isEmpty())
        {
            // One window for both steps, which closes when the delete has ended.
            EXPECT_EQ (ops->requests.joinIntoString (","), into + ",delete 5");
            EXPECT_TRUE (display.shown.contains ("steps window [Delete Project] Keeping a copy...")) << display.shown.joinIntoString ("\n");
            ASSERT_NE (display.stepsFinished, nullptr);
            // Once the copy is kept, the same window's status moves on to the delete.
            EXPECT_EQ (display.stepStatus(), "Deleting...");
            controller->deleteStarted();
            EXPECT_FALSE (display.stepsFinished->load());
            controller->deleteResponsed (resultcode::kSuccess);
            EXPECT_TRUE (display.stepsFinished->load());
            EXPECT_EQ (display.shown.joinIntoString ("\n").indexOf ("progress ["), -1) << "no second window";
        }
        else
        {
            EXPECT_EQ (ops->requests.joinIntoString (","), into) << "nothing deleted";
            EXPECT_EQ (display.shown.strings.getLast(), c.told) << display.shown.joinIntoString ("\n");
            // Its closing is checked only where a steps window was opened.
            if (display.stepsFinished != nullptr)
            {
                EXPECT_TRUE (display.stepsFinished->load()) << "its window closes";
            }
        }
        // Cleared so the next case does not read the flag of this case's window.
        display.stepsFinished = nullptr;
    }

    // A folder the copy cannot go into: refused before anything is asked.
    ops->connected = true;
    ops->requests.clear();
    // Inside the parentheses the reason loses its closing period, so "Cannot write to X." is shown
    // as "(Cannot write to X)".
    ops->folderProblem = "Cannot write to " + folder.get().getFullPathName() + ".";
    EXPECT_FALSE (controller->deleteDeviceItem (5, 5));
    EXPECT_TRUE (ops->requests.isEmpty());
    EXPECT_EQ (display.shown.strings.getLast(), "box [Delete Project] Could not delete this project. A copy could not be kept (Cannot write to "
                                                    + folder.get().getFullPathName() + "). Nothing was deleted.");
}
