// Answers the simulated device never gives: list layouts at their limits, hostile item
// names, and cancels that land between two blocks. A scripted device on the real socket
// answers each block with the next answer written here.
#include "RecordingListener.h"
#include "RequestFixture.h"

#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"
#include "storage/StorageSingletons.h"

namespace quillby::test
{
namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Plays a scripted device over the real socket, so that list and transfer answers the
    // simulator never produces can be fed in one block at a time. The helper functions build the
    // raw answers. projectList writes a count byte, 36-byte entries and a 4-byte trailer.
    // firstBlock and furtherBlock make 4096-byte project blocks; the first block holds the number
    // of further blocks at offset 4092. The fixture points the data directory at a folder that is
    // not created up front, and it records listener events in a log. Each test scripts the next
    // answers for a block type, makes a request, and waits on the log or on the blocks the manager
    // sent.
    struct Entry
    {
        std::uint8_t number;
        std::uint16_t blocks;
        Bytes name; ///< copied into the 33-byte field as given, without a terminator of its own
    };

    Bytes nameBytes (const std::string& s) { return Bytes (s.begin(), s.end()); }

    Bytes projectList (const std::vector<Entry>& entries, int countByte = -1, Bytes trailer = { 50, 0x01, 0x02, 3 })
    {
        // When no count byte is given, the real number of entries is used. Passing a count lets
        // the tests claim more or fewer entries than the answer holds.
        Bytes b { static_cast<std::uint8_t> (countByte >= 0 ? countByte : (int) entries.size()) };
        for (const auto& e : entries)
        {
            // Each entry is 36 bytes: the number, the block count low byte first, then a 33-byte
            // name padded with zeros.
            Bytes entry (36, 0);
            entry[0] = e.number;
            entry[1] = static_cast<std::uint8_t> (e.blocks & 0xFF);
            entry[2] = static_cast<std::uint8_t> (e.blocks >> 8);
            // Names of 33 bytes or more fill the field with no zero after them, and anything past
            // 33 bytes is cut off.
            std::copy_n (e.name.begin(), std::min<size_t> (33, e.name.size()), entry.begin() + 3);
            b.insert (b.end(), entry.begin(), entry.end());
        }
        // The default trailer reads as 50 projects, a pattern capacity of 0x0102 = 258 and current
        // project 3. Unlike the block counts, the pattern capacity is stored high byte first.
        b.insert (b.end(), trailer.begin(), trailer.end());
        return b;
    }

    Bytes firstBlock (int furtherBlocks)
    {
        Bytes b (4096, 0x11);
        b[0] = 0x83;
        b[1] = 0x49;
        // Only the byte at offset 4092 holds the number of further blocks; the other bytes are
        // either fixed or filler.
        b[4092] = static_cast<std::uint8_t> (furtherBlocks);
        return b;
    }

    Bytes furtherBlock (std::uint8_t fill)
    {
        Bytes b (4096, fill);
        b[0] = 's';
        b[1] = 'e';
        return b;
    }
} // namespace

class ScriptedCatalogueTest : public RequestFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the manager this method configures belongs to
        // it.
        RequestFixture::SetUp();
        dataDirectory = home / "data";
        // home/data is set as the data directory but is not created here; some tests check whether
        // it exists.
        DirectorySettingManager::getInstance()->setDataDirectory (dataDirectory.getFullPathName());
        manager->addListener (&recorder);
    }

    void TearDown() override
    {
        // The singletons are deleted after the request fixture is torn down, so rows and
        // capacities from one test cannot leak into the next.
        RequestFixture::TearDown();
        StorageSingletons::deleteAll();
    }

    bool waitFor (const juce::String& e, int count = 1)
    {
        // The count is "at least", so a test can wait for the second occurrence of an event
        // already seen once.
        return pumpUntil ([&] { return log.count (e) >= count; });
    }

    juce::String listAnswer (const Bytes& answer)
    {
        const int before = log.size();
        // The answer is scripted before the request so that it is ready when the manager's 0x00
        // request arrives.
        device.script (0x00, { answer });
        manager->requestGetProjectInfo();
        // If nothing arrives, the test gets the string "no answer" rather than an empty string, so
        // a failing comparison shows what happened.
        if (! pumpUntil ([&] { return log.size() > before; }))
            return "no answer";
        return log.since (before);
    }

    TempFolder home;
    juce::File dataDirectory;
    EventLog log;
    // The recorder writes into log, which is declared just above it, so log is constructed first.
    RecordingListener recorder { log };
};

TEST_F (ScriptedCatalogueTest, ProjectListLayouts)
{
    const Entry a { 3, 7, nameBytes ("ALPHA") };
    const Entry b { 64, 1024, nameBytes ("BETA") };
    struct Case
    {
        const char* what;
        Bytes answer;
        const char* expected;
        int rows; ///< rows of the list afterwards
    };
    const Case cases[] = {
        { "two entries", projectList ({ a, b }), "projectInfo(174,true)", 2 },
        { "the same again", projectList ({ a, b }), "projectInfo(174,false)", 2 },
        { "count 1, two entries held: trailer after the first", projectList ({ a, b }, 1), "projectInfo(174,true)", 1 },
        { "count says more than is held", projectList ({ a }, 2), "projectInfo(175,false)", 1 },
        { "length not 5 + 36k", Bytes (40, 0), "projectInfo(175,false)", 1 },
        { "count above 64", projectList ({ a }, 65), "projectInfo(176,false)", 1 },
        { "number above 64", projectList ({ { 65, 1, nameBytes ("X") } }), "projectInfo(176,false)", 1 },
        { "block count above 1024", projectList ({ { 1, 1025, nameBytes ("X") } }), "projectInfo(176,false)", 1 },
        { "busy", Bytes { 2 }, "projectInfo(2005,false)", 1 },
        { "other one-byte status", Bytes { 1 }, "projectInfo(176,false)", 1 },
        { "count 0 empties the list", projectList ({}), "projectInfo(174,true)", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (listAnswer (c.answer), c.expected) << c.what;
        EXPECT_EQ (DeviceProjectRows::getInstance()->getNumRows(), c.rows) << c.what;
    }
}

TEST_F (ScriptedCatalogueTest, ChordsetListLayouts)
{
    const auto list = [] (std::vector<std::uint8_t> numbers, int countByte) {
        Bytes b { static_cast<std::uint8_t> (countByte) };
        for (auto n : numbers)
        {
            // Chordset entries are 17 bytes: the number, then a name that starts with 'C'.
            Bytes entry (17, 0);
            entry[0] = n;
            entry[1] = 'C';
            b.insert (b.end(), entry.begin(), entry.end());
        }
        b.insert (b.end(), { 42, 9, 9, 9 }); // capacity, then three bytes nobody reads
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes answer;
        const char* expected;
    };
    const Case cases[] = {
        { "two entries", list ({ 0, 100 }, 2), "chordsetInfo(174,true)" },
        { "count above 100", list ({ 0 }, 101), "chordsetInfo(176,false)" },
        { "number above 100", list ({ 101 }, 1), "chordsetInfo(176,false)" },
        { "length not 5 + 17k", Bytes (23, 0), "chordsetInfo(175,false)" },
        { "busy", Bytes { 2 }, "chordsetInfo(2005,false)" },
    };
    for (const auto& c : cases)
    {
        const int before = log.size();
        device.script (0x50, { c.answer });
        manager->requestGetChordsetInfo();
        ASSERT_TRUE (pumpUntil ([&] { return log.size() > before; })) << c.what;
        EXPECT_EQ (log.since (before), c.expected) << c.what;
    }
    // Only the first case succeeded, so its two rows and its capacity of 42 remain after the four
    // failures.
    EXPECT_EQ (DeviceChordsetRows::getInstance()->getNumRows(), 2);
    EXPECT_EQ (ChordsetDataManager::getInstance()->getRemainingChordsetCapacity(), 42);
}

TEST_F (ScriptedCatalogueTest, TrailerReadRightAfterTheCountedEntries)
{
    const Entry a { 3, 7, nameBytes ("ALPHA") };
    auto answer = projectList ({ a }, -1, { 12, 0x03, 0xE8, 3 });
    ASSERT_EQ (listAnswer (answer), "projectInfo(174,true)");
    auto* data = ProjectDataManager::getInstance();
    EXPECT_EQ (data->getRemainingProjectCapacity(), 12);
    // 0x03, 0xE8 read high byte first give 3 × 256 + 232 = 1000.
    EXPECT_EQ (data->getRemainingPatternCapacity(), 1000) << "big-endian";
    EXPECT_EQ (data->getCurrentProjectId(), 3);
}

TEST_F (ScriptedCatalogueTest, HostileDeviceNamesCannotLeaveTheDataDirectory)
{
    const std::vector<Bytes> names = {
        nameBytes ("../../escaped"),
        nameBytes ("/tmp/absolute"),
        nameBytes ("..\\..\\back"),
        nameBytes (".."),
        Bytes (33, '/'),                                 // no terminating zero
        nameBytes ("a/b/../../../c" + std::string (19, 'x')), // fills the field, no terminator
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < names.size(); ++i)
        entries.push_back ({ static_cast<std::uint8_t> (i), 0, names[i] });
    ASSERT_EQ (listAnswer (projectList (entries)), "projectInfo(174,true)");

    ASSERT_TRUE (dataDirectory.createDirectory());
    const auto outside = dataDirectory.getParentDirectory();
    // Everything under the parent of the data directory is counted first, so that any file created
    // outside the data directory would show up in the total.
    const auto before = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    const auto rows = DeviceProjectRows::getInstance()->getRows();
    ASSERT_EQ (rows->size(), names.size());
    int imported = 0;
    for (const auto& row : *rows)
    {
        ProjectDataManager::getInstance()->setImportName (row.name);
        // Each import receives a first block announcing zero further blocks, followed by a final
        // status of 1.
        device.script (0x03, { firstBlock (0), Bytes { 1 } });
        manager->requestImportProjectData (static_cast<std::uint8_t> (row.index));
        // imported is incremented on each pass, so the wait is for one more success than before.
        ASSERT_TRUE (waitFor ("importProject(174)", ++imported)) << row.name;
    }
    const auto inside = dataDirectory.findChildFiles (juce::File::findFilesAndDirectories, true);
    // Each hostile name results in exactly one file, lying directly in the data directory and not
    // in a subfolder.
    EXPECT_EQ (inside.size(), (int) names.size());
    for (const auto& f : inside)
        EXPECT_EQ (f.getParentDirectory(), dataDirectory) << f.getFullPathName();
    // Nothing new anywhere but inside the data directory.
    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), before + inside.size());
}

TEST_F (ScriptedCatalogueTest, ImportCancelledBetweenBlocksAnswersStopAndKeepsNoFile)
{
    ProjectDataManager::getInstance()->setImportName ("CANCELLED");
    device.script (0x03, { firstBlock (2) });
    manager->requestImportProjectData (4);
    // Block 0 was taken (verdict 1); the cancel is handled before the next block.
    ASSERT_TRUE (pumpUntil ([&] { return blocksOfType (0x03).size() == 2; }));
    // {4, 1} is project 4 with verdict 1, meaning block 0 was taken.
    EXPECT_EQ (blocksOfType (0x03)[1], (Bytes { 4, 1 }));
    manager->requestCancel();
    // The cancel has no effect until the next block arrives; that block is answered with verdict 2
    // ({4, 2}) instead of 1.
    peer->sendBlock (0x03, furtherBlock (0x22));
    ASSERT_TRUE (pumpUntil ([&] { return blocksOfType (0x03).size() == 3; }));
    EXPECT_EQ (blocksOfType (0x03)[2], (Bytes { 4, 2 }));
    // The device's closing status arrives after the stop.
    peer->sendBlock (0x03, Bytes { 1 });
    // Reported as the cancel it was, not as an import that worked.
    ASSERT_TRUE (waitFor ("transferCancelled(0x03)"));
    EXPECT_EQ (log.count ("importProject(174)"), 0);
    // The data directory may not even exist here; either way it must hold no file.
    EXPECT_FALSE (dataDirectory.exists() && dataDirectory.getNumberOfChildFiles (juce::File::findFiles) > 0);
    EXPECT_TRUE (manager->isFinished());

    // The cancel flag is gone: the next import is made.
    device.script (0x03, { firstBlock (0), Bytes { 1 } });
    manager->requestImportProjectData (4);
    ASSERT_TRUE (waitFor ("importProject(174)"));
    EXPECT_EQ (dataDirectory.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ScriptedCatalogueTest, ImportThatEndsShortOfTheAnnouncedBlocksIsAFailure)
{
    ProjectDataManager::getInstance()->setImportName ("SHORT");
    // The first block announces two further blocks, but only one follows before the final status,
    // so the import reports 176.
    device.script (0x03, { firstBlock (2), furtherBlock (1), Bytes { 1 } });
    manager->requestImportProjectData (4);
    ASSERT_TRUE (waitFor ("importProject(176)"));
    EXPECT_FALSE (dataDirectory.isDirectory() && dataDirectory.getNumberOfChildFiles (juce::File::findFiles) > 0);
    // The temporary file is removed as well as being kept out of the data directory.
    EXPECT_FALSE (ProjectDataManager::getInstance()->getTemporaryFile().exists()) << "the short item is not kept either";

    // A further block without a block 0 before it is not taken either.
    device.script (0x03, { furtherBlock (1) });
    manager->requestImportProjectData (4);
    ASSERT_TRUE (waitFor ("importProject(176)", 2));
    // The manager sent four 0x03 blocks in total. The second import added only its request and no
    // answer to the stray block.
    EXPECT_EQ (blocksOfType (0x03).size(), 4u) << "no verdict for the stray block";
}

TEST_F (ScriptedCatalogueTest, ExportCancelledBetweenBlocksSendsTheAbortMarker)
{
    TempFolder files;
    // The file is built as the first block announcing three further blocks, followed by those
    // three blocks; 4 × 4096 = 16384 bytes.
    auto header = firstBlock (3);
    juce::MemoryBlock bytes (header.data(), header.size());
    for (std::uint8_t k = 0; k < 3; ++k)
    {
        const auto b = furtherBlock (k);
        bytes.append (b.data(), b.size());
    }
    const auto file = files / "p.prj";
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    device.script (0x04, { Bytes { 1 } });
    device.script (0x05, { Bytes { 1 } });
    manager->requestQueryExportableProject (file, 3);
    ASSERT_TRUE (pumpUntil ([&] { return blocksOfType (0x05).size() == 2; }));
    EXPECT_EQ (blocksOfType (0x05)[1], furtherBlock (0));
    manager->requestCancel();
    // The device accepts that block after the cancel was asked for, so the manager's next 0x05
    // block is the one-byte marker {1} in place of further block 1.
    peer->sendBlock (0x05, Bytes { 1 });
    ASSERT_TRUE (pumpUntil ([&] { return blocksOfType (0x05).size() == 3; }));
    EXPECT_EQ (blocksOfType (0x05)[2], (Bytes { 1 })) << "the abort marker";
    peer->sendBlock (0x05, Bytes { 1 });
    // The device dropped the project: the export ends as cancelled, not as a success.
    ASSERT_TRUE (waitFor ("transferCancelled(0x05)"));
    EXPECT_FALSE (log.all().contains ("exportProject(174)"));
    EXPECT_TRUE (manager->isFinished());
}
} // namespace quillby::test
