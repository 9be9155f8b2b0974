// Exports to the simulated device through the whole stack: the query, block 0, the
// further blocks and the end marker, and what the device stores.
#include "CatalogueSimFixture.h"

#include "DemoContent.h"

namespace quillby::test
{
using ExportExchangeTest = CatalogueSimFixture;

TEST_F (ExportExchangeTest, ProjectWithThreeFurtherBlocksGoesOutBlockByBlock)
{
    startDevice();
    connectRequestLayer();
    const auto file = writeProjectFile ("three.prj", "THREE", 3, 42);

    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (file, 3); }, "exportProject("), "exportProject(174)");
    // Block 0, three "se" blocks and the end marker, each answered with status 1.
    EXPECT_EQ (deviceLog.count ("<- 0x05"), 5);
    EXPECT_EQ (deviceLog.count ("-> 0x05"), 5);
    EXPECT_EQ (deviceLog.count ("-> 0x05 export project: status 1"), 5);

    const auto expected = sim::makeDemoProject ("THREE", 3, 42);
    const auto s = device->snapshot();
    const auto stored = std::find_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "THREE"; });
    ASSERT_NE (stored, s.projects.end());
    EXPECT_EQ (stored->second.header, expected.header);
    EXPECT_EQ (stored->second.patterns, expected.patterns);
    EXPECT_TRUE (manager->isFinished());
}

TEST_F (ExportExchangeTest, ChordsetGoesOutAsOneBlockAndTheEndMarker)
{
    startDevice();
    connectRequestLayer();
    const auto chordset = sim::makeDemoChordset ("MY CHORDS", 9);
    const auto file = folder / "my.chs";
    ASSERT_TRUE (file.replaceWithData (chordset.block.data(), chordset.block.size()));

    EXPECT_EQ (run ([&] { manager->requestQueryExportableChordset (file); }, "exportChordset("), "exportChordset(174)");
    const auto s = device->snapshot();
    EXPECT_TRUE (std::any_of (s.chordsets.begin(), s.chordsets.end(), [&] (auto& c) { return c.second.block == chordset.block; }));
}

TEST_F (ExportExchangeTest, DeviceFaultsEndTheExportWithTheirCodes)
{
    startDevice();
    connectRequestLayer();
    const auto file = writeProjectFile ("two.prj", "TWO", 2, 5);
    struct Case
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        const char* expected;
    };
    const Case cases[] = {
        { "no room", [] (sim::FaultInjector& f) { f.setNoRoom (true); }, "queryExportProject(2001)" },
        { "busy", [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, "queryExportProject(2005)" },
        { "refused query", [] (sim::FaultInjector& f) { f.setRefusedRequests (1); }, "queryExportProject(2001)" },
        { "wrong-sized status", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x05, sim::AnswerLength::oneLong); }, "exportProject(175)" },
        { "wrong-sized query", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x04, sim::AnswerLength::oneLong); }, "queryExportProject(175)" },
    };
    const auto before = device->snapshot().projects.size();
    for (const auto& c : cases)
    {
        c.fault (device->faults());
        const auto events = run ([&] { manager->requestQueryExportableProject (file, 2); }, "", 60000);
        EXPECT_TRUE (pumpUntil ([&] { return log.all().joinIntoString (" ").contains (c.expected); })) << c.what << ": " << events;
        device->faults().apply ({});
        EXPECT_TRUE (pumpUntil ([&] { return manager->getRequestor().getCurrentDataType() == 0xFF; }));
    }
    EXPECT_EQ (device->snapshot().projects.size(), before);
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (file, 2); }, "exportProject("), "exportProject(174)");
    EXPECT_EQ (device->snapshot().projects.size(), before + 1);
}

TEST_F (ExportExchangeTest, UnreadableFilesAreReportedAndNothingIsStored)
{
    startDevice();
    connectRequestLayer();
    const auto before = device->snapshot().projects.size();

    // Nothing to read, or no block-0 signature: nothing goes to the device.
    const auto missing = folder / "missing.prj";
    const auto unsigned_ = folder / "unsigned.prj";
    ASSERT_TRUE (unsigned_.replaceWithData (juce::MemoryBlock (4096, true).getData(), 4096));
    for (const auto& f : { missing, unsigned_ })
        EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (f, 0); }, "readProjectFileError"), "readProjectFileError")
            << f.getFileName();
    EXPECT_EQ (run ([&] { manager->requestQueryExportableChordset (missing); }, "readChordsetFileError"), "readChordsetFileError");

    // Block 0 announces three further blocks but the file holds one: the export is aborted.
    auto cut = writeProjectFile ("cut.prj", "CUT", 3, 8);
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (cut.loadFileAsData (bytes));
        bytes.setSize (2 * 4096);
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (cut, 3); }, "exportProject("),
               "readProjectFileError exportProject(174)");
    EXPECT_EQ (deviceLog.count ("export aborted by the computer"), 1);
    EXPECT_EQ (device->snapshot().projects.size(), before);
}
} // namespace quillby::test
