// Imports from the simulated device through the whole stack: the file appears in the
// data directory only when the whole item arrived; faults leave nothing behind and the
// next import works.
#include "CatalogueSimFixture.h"

#include "DemoContent.h"
#include "storage/AppFolders.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"

#include <optional>

namespace quillby::test
{
namespace
{
    // Drives imports of projects and chordsets from the simulated device through the fixture's
    // manager, then checks the data directory. A completed import leaves exactly one file, and its
    // bytes equal the device's item. Device statuses, a CRC error, an unplug and folders that
    // cannot be written leave no file and no temporary file. After each of these the manager
    // finishes, and the next import still works. projectBytes rebuilds the expected project file
    // as the header followed by every pattern block in order. FolderBlocked swaps a folder for a
    // plain file for the length of a scope and restores it afterwards.
    juce::MemoryBlock projectBytes (const sim::ProjectRecord& p)
    {
        juce::MemoryBlock bytes (p.header.data(), p.header.size());
        for (const auto& b : p.patterns)
            bytes.append (b.data(), b.size());
        return bytes;
    }

    /** Puts a regular file where a folder is expected, and the folder back at the end. */
    class FolderBlocked
    {
    public:
        // The aside path is a sibling of the folder, named after it plus ".aside", so the real
        // folder survives in the same parent while it is blocked.
        explicit FolderBlocked (juce::File f) : folder (std::move (f)), aside (folder.getSiblingFile (folder.getFileName() + ".aside"))
        {
            // Only an existing directory is moved aside; if the folder did not exist, nothing is
            // saved and nothing will be restored.
            if (folder.isDirectory())
                folder.moveFileTo (aside);
            // A regular file now sits at the folder's path, so any attempt to create or write a
            // file inside it fails.
            folder.replaceWithText ("not a folder");
        }
        ~FolderBlocked()
        {
            // The placeholder file is removed first; otherwise moving the saved folder back would
            // find the path taken.
            folder.deleteFile();
            // The folder is restored only if the constructor actually moved one aside.
            if (aside.isDirectory())
                aside.moveFileTo (folder);
        }

    private:
        // folder is the blocked path and aside is where its original contents wait; both are fixed
        // at construction.
        juce::File folder, aside;
    };
} // namespace

using ImportExchangeTest = CatalogueSimFixture;

TEST_F (ImportExchangeTest, A255BlockProjectArrivesByteExact)
{
    // The project is numbered 20, named "BIG ONE" and spans 255 blocks, the largest item these
    // tests send.
    seedProject (20, "BIG ONE", 255, 77);
    startDevice();
    connectRequestLayer();

    // importProject returns the manager's report for the import; every import that leaves its file
    // in this document reports 174.
    EXPECT_EQ (importProject (20, "BIG ONE"), "importProject(174)");
    // The written file carries the import name followed by an underscore and a suffix, so the file
    // is found by a wildcard rather than an exact name.
    const auto files = dataFiles ("BIG ONE_*.prj");
    ASSERT_EQ (files.size(), 1);
    juce::MemoryBlock arrived;
    ASSERT_TRUE (files[0].loadFileAsData (arrived));
    // The file must equal the device's header plus all pattern blocks in order, which is exactly
    // what projectBytes builds.
    EXPECT_TRUE (arrived == projectBytes (device->snapshot().projects.at (20)));
    EXPECT_TRUE (manager->isFinished());
    // Progress above 0.9 shows that the progress value moved with the arriving blocks, rather than
    // jumping from zero at the end.
    EXPECT_GT (manager->getProgress(), 0.9) << "the progress timer followed the blocks";
}

TEST_F (ImportExchangeTest, ChordsetArrivesByteExact)
{
    startDevice();
    connectRequestLayer();
    // run performs the request and returns the log entries up to and including the first one that
    // starts with the given prefix.
    EXPECT_EQ (run ([&] {
        // The import name is set before the request because it decides the written file's name
        // ("NEO SOUL_*.chs" below).
        ChordsetDataManager::getInstance()->setImportName ("NEO SOUL");
        manager->requestImportChordsetData (7);
    }, "importChordset("), "importChordset(174)");
    const auto files = dataFiles ("NEO SOUL_*.chs");
    ASSERT_EQ (files.size(), 1);
    juce::MemoryBlock arrived;
    ASSERT_TRUE (files[0].loadFileAsData (arrived));
    const auto snapshot = device->snapshot();
    // A copy of the snapshot is held in a variable so that the reference to the block stays valid.
    const auto& block = snapshot.chordsets.at (7).block;
    EXPECT_TRUE (arrived == juce::MemoryBlock (block.data(), block.size()));
}

TEST_F (ImportExchangeTest, DeviceStatusesEndTheImportWithoutAFile)
{
    startDevice();
    connectRequestLayer();
    struct Case
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        int number;
        const char* expected;
    };
    const Case cases[] = {
        { "busy", [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, 1, "importProject(2005)" },
        { "refused", [] (sim::FaultInjector& f) { f.setRefusedRequests (1); }, 1, "importProject(177)" },
        { "no such project", [] (sim::FaultInjector&) {}, 33, "importProject(177)" },
        // Every answer one byte long: the final status is no status at all.
        { "answers one byte long", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x03, sim::AnswerLength::oneLong); }, 2, "importProject(176)" },
    };
    for (const auto& c : cases)
    {
        // The busy and refused faults are set with a count of 1, so each one affects only the
        // import that follows.
        c.fault (device->faults());
        EXPECT_EQ (importProject (c.number, "X"), c.expected) << c.what;
        // A malformed answer length persists until reset, so it is set back to exact after every
        // case; otherwise the next case and the final import would still receive it.
        device->faults().setMalformedAnswer (0x03, sim::AnswerLength::exact);
        EXPECT_TRUE (dataFiles().isEmpty()) << c.what;
        EXPECT_TRUE (manager->isFinished()) << c.what;
    }
    // After all four failures, an ordinary import must still work and leave one file.
    EXPECT_EQ (importProject (5, "SKETCH"), "importProject(174)");
    EXPECT_EQ (dataFiles().size(), 1);
}

TEST_F (ImportExchangeTest, CrcErrorInTheMiddleLeavesNoFileAndTheNextImportWorks)
{
    startDevice();
    connectRequestLayer();
    // HOUSE 124 has 8 further blocks; the error strikes once block 0 is written.
    const auto temporary = AppFolders::temporaryFolder().getChildFile ("tempProject.prj");
    const int before = log.size();
    ProjectDataManager::getInstance()->setImportName ("HOUSE 124");
    manager->requestImportProjectData (1);
    // Block 0 is 4096 bytes long, so a temporary file of at least that size means block 0 has been
    // written; the CRC error then lands on a later block.
    ASSERT_TRUE (pumpUntil ([&] { return temporary.getSize() >= 4096; }));
    device->faults().setCrcErrors (1);
    ASSERT_TRUE (pumpUntil ([&] { return log.size() > before; }));
    // The first entry after the request must be the receive error for type 0x03, reported before
    // the import ends.
    EXPECT_TRUE (log.since (before).startsWith ("receiveError(0x03,")) << log.since (before);
    EXPECT_TRUE (pumpUntil ([&] { return manager->isFinished(); }));
    EXPECT_TRUE (dataFiles().isEmpty());
    // The partial temporary file is deleted, not merely left out of the data directory.
    EXPECT_FALSE (temporary.exists()) << "the blocks that did arrive are not kept";

    EXPECT_EQ (importProject (1, "HOUSE 124"), "importProject(174)");
    EXPECT_EQ (dataFiles().size(), 1);
}

TEST_F (ImportExchangeTest, UnplugInTheMiddleLeavesNoFileAndTheNextImportWorks)
{
    startDevice();
    connectRequestLayer();
    const int before = log.size();
    // The device drops the connection after 12 packets, in the middle of the HOUSE 124 transfer.
    device->faults().setDisconnectAfterPackets (12);
    ProjectDataManager::getInstance()->setImportName ("HOUSE 124");
    manager->requestImportProjectData (1);
    // The fixture's connection counts as one change, so a count of 2 means the unplug has been
    // seen.
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("connectionChanged") == 2; })) << "unplugged";
    // Applying an empty fault set clears the disconnect, so the device can connect again.
    device->faults().apply ({});
    EXPECT_TRUE (pumpUntil ([&] { return manager->isFinished(); }));
    // A cut-off import reports no importProject status at all.
    EXPECT_FALSE (log.since (before).contains ("importProject(")) << log.since (before);
    EXPECT_TRUE (dataFiles().isEmpty());
    EXPECT_FALSE (AppFolders::temporaryFolder().getChildFile ("tempProject.prj").exists()) << "the blocks that did arrive are not kept";

    // A count of 3 is the reconnection; both sides must also report themselves connected before
    // any new request is sent.
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("connectionChanged") == 3 && manager->isConnected() && device->isConnected(); }));
    // The receive that the unplug cut off ended with the disconnection and reported
    // nothing, so nothing late can end the requests below.
    EXPECT_TRUE (engine->isIdleForTesting());
    // The requestor shows 0xFF, the same value the next test waits for once a request has ended.
    EXPECT_EQ (manager->getRequestor().getCurrentDataType(), 0xFF);
    const auto listed = run ([&] { manager->requestGetProjectInfo(); }, "projectInfo(");
    // endsWith is used because run's result may hold earlier entries; only the final list report
    // is checked.
    EXPECT_TRUE (listed.endsWith ("projectInfo(174,true)")) << listed;
    EXPECT_EQ (importProject (1, "HOUSE 124"), "importProject(174)");
    EXPECT_EQ (dataFiles().size(), 1);
}

TEST_F (ImportExchangeTest, TemporaryFileThatCannotBeWrittenStopsTheDeviceAtOnce)
{
    startDevice();
    connectRequestLayer();
    {
        // Writable when the import is asked for, blocked while block 0 is on its way.
        std::optional<FolderBlocked> blocked;
        // The hook runs when the device logs that it is sending block 0, which happens after the
        // manager's own check of the folder has passed.
        onDeviceLine ([&] (const std::string& line) {
            if (line.find ("-> 0x03 import project: block 0 of") != std::string::npos)
                blocked.emplace (AppFolders::temporaryFolder());
        });
        // 176 as soon as block 0 cannot be written (verdict 2), then the final status; the
        // request may end before the second report has come through the message queue.
        const int before = log.size();
        ProjectDataManager::getInstance()->setImportName ("HOUSE 124");
        manager->requestImportProjectData (1);
        // Both 176 reports must have arrived; the 60-second limit covers the second report, which
        // comes late through the message queue.
        EXPECT_TRUE (pumpUntil ([&] { return log.since (before) == "importProject(176) importProject(176)"; }, 60000)) << log.since (before);
        // The test waits for the requestor's data type to return to 0xFF before removing the hook,
        // so the request is over first.
        EXPECT_TRUE (pumpUntil ([this] { return manager->getRequestor().getCurrentDataType() == 0xFF; }, 5000));
        // The hook captures blocked by reference, so it is cleared before the scope ends and the
        // optional is destroyed.
        onDeviceLine ({});
        // The device was told to stop right after block 0, once.
        EXPECT_EQ (deviceLog.count ("stopped by the computer after block 0"), 1);
        EXPECT_TRUE (dataFiles().isEmpty());
    }
    {
        // Blocked from the start: found out before the device is asked.
        const FolderBlocked blocked (AppFolders::temporaryFolder());
        EXPECT_EQ (importProject (1, "HOUSE 124"), "importProject(2008)");
        EXPECT_EQ (deviceLog.count ("<- 0x03 import project ("), 1) << "only the first import asked the device";
    }
    // Once the folder is restored, the same import works again.
    EXPECT_EQ (importProject (1, "HOUSE 124"), "importProject(174)");
}

TEST_F (ImportExchangeTest, AnImportIntoAnotherFolderLeavesTheDataDirectoryAndItsSettingAlone)
{
    startDevice();
    connectRequestLayer();
    const auto elsewhere = folder / "elsewhere";
    ASSERT_TRUE (elsewhere.createDirectory());
    EXPECT_EQ (run ([&] {
        ChordsetDataManager::getInstance()->setImportName ("NEO SOUL");
        // The folder passed with the request replaces the data directory for this import only.
        manager->requestImportChordsetData (7, elsewhere);
    }, "importChordset("), "importChordset(174)");
    EXPECT_EQ (elsewhere.findChildFiles (juce::File::findFiles, false, "NEO SOUL_*.chs").size(), 1);
    EXPECT_TRUE (dataFiles().isEmpty());
    // The configured data directory is unchanged after an import into another folder.
    EXPECT_EQ (DirectorySettingManager::getInstance()->getDataDirectoryFolder(), dataDirectory);

    // The folder named is the one checked: a blocked one is refused before the device is asked.
    {
        const FolderBlocked blocked (elsewhere);
        EXPECT_EQ (run ([&] {
            ProjectDataManager::getInstance()->setImportName ("SKETCH");
            // The blocked folder is the one named in the request; the data directory itself is
            // still writable.
            manager->requestImportProjectData (5, elsewhere);
        }, "importProject("), "importProject(2008)");
    }
    // No project import request ever reached the device; the chordset import above used a
    // different type.
    EXPECT_EQ (deviceLog.count ("<- 0x03"), 0);
}

TEST_F (ImportExchangeTest, DataDirectoryThatCannotBeWrittenIsReportedBeforeTheDeviceIsAsked)
{
    startDevice();
    connectRequestLayer();
    {
        const FolderBlocked blocked (dataDirectory);
        // Both the project and the chordset import are turned away with 2008 while the data
        // directory is a plain file.
        EXPECT_EQ (importProject (5, "SKETCH"), "importProject(2008)");
        EXPECT_EQ (run ([&] {
            ChordsetDataManager::getInstance()->setImportName ("POP");
            manager->requestImportChordsetData (0);
        }, "importChordset("), "importChordset(2008)");
        EXPECT_TRUE (manager->isFinished());
        // The reason text must name the blocked directory's full path.
        const auto why = ProjectDataManager::getInstance()->problemWritingImport();
        EXPECT_TRUE (why.contains (dataDirectory.getFullPathName())) << why;
    }
    EXPECT_EQ (deviceLog.count ("<- 0x03"), 0) << "the device was not asked";
    // 0x53 is the type under which the chordset import would have reached the device; neither type
    // appears in the device log.
    EXPECT_EQ (deviceLog.count ("<- 0x53"), 0);
    EXPECT_TRUE (dataFiles().isEmpty());
    // With the directory restored, the same project import succeeds.
    EXPECT_EQ (importProject (5, "SKETCH"), "importProject(174)");
    EXPECT_EQ (dataFiles().size(), 1);
}
} // namespace quillby::test
