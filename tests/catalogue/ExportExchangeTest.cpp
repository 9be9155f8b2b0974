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

    // The whole event string must equal "exportProject(174)", so any error or extra event logged
    // on the way fails the check.
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (file, 3); }, "exportProject("), "exportProject(174)");
    // Block 0, three "se" blocks and the end marker, each answered with status 1.
    EXPECT_EQ (deviceLog.count ("<- 0x05"), 5);
    // 5 = block 0, three "se" blocks and the end marker; every device answer must carry status 1.
    EXPECT_EQ (deviceLog.count ("-> 0x05"), 5);
    EXPECT_EQ (deviceLog.count ("-> 0x05 export project: status 1"), 5);

    // The same name, block count and seed rebuild the exact bytes that were written, so the header
    // and every pattern block are compared byte for byte.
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

    // Chord sets are found by their block bytes, not by name.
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
    // Each case arms one fault for a single request; the expected string holds the code that ends
    // it.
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
        // With an empty prefix, run returns at the first event, so the ending code is waited for
        // separately on the next line.
        const auto events = run ([&] { manager->requestQueryExportableProject (file, 2); }, "", 60000);
        // Searches the whole log, not just the events since this case began.
        EXPECT_TRUE (pumpUntil ([&] { return log.all().joinIntoString (" ").contains (c.expected); })) << c.what << ": " << events;
        // Applying an empty fault set clears the fault before the next case.
        device->faults().apply ({});
        // Data type 0xFF means no request is in progress; waiting for it keeps the next case from
        // being queued behind this one.
        EXPECT_TRUE (pumpUntil ([&] { return manager->getRequestor().getCurrentDataType() == 0xFF; }));
    }
    EXPECT_EQ (device->snapshot().projects.size(), before);
    // Once the faults are cleared, the same file exports normally and adds exactly one project.
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (file, 2); }, "exportProject("), "exportProject(174)");
    EXPECT_EQ (device->snapshot().projects.size(), before + 1);
}

TEST_F (ExportExchangeTest, FilesThatAreNotWholeItemsOfTheKindAreRefusedBeforeTheDeviceIsAsked)
{
    startDevice();
    connectRequestLayer();
    const auto before = device->snapshot();

    // Three pattern blocks plus block 0 make 4 blocks of 4096 bytes; the cut cases keep 2 * 4096
    // bytes (block 0 and one further block) or 2 * 4096 + 1000 bytes (a cut inside the third
    // block).
    const auto whole = writeProjectFile ("three.prj", "CUT", 3, 8);
    juce::MemoryBlock wholeBytes;
    ASSERT_TRUE (whole.loadFileAsData (wholeBytes));
    const auto withBytes = [&] (const juce::String& name, const void* data, size_t size) {
        const auto f = folder / name;
        EXPECT_TRUE (f.replaceWithData (data, size));
        return f;
    };
    const auto chordset = sim::makeDemoChordset ("A SET", 2);
    const juce::MemoryBlock zeros (4096, true);
    juce::MemoryBlock longer (wholeBytes);
    // Appends a copy of the first 4096 bytes, i.e. one block more than block 0 announces.
    longer.append (wholeBytes.getData(), 4096);

    struct Case
    {
        const char* what;
        juce::File file;
        bool asProject;
    };
    const Case cases[] = {
        { "missing", folder / "missing.prj", true },
        { "no block-0 signature", withBytes ("unsigned.prj", zeros.getData(), zeros.getSize()), true },
        { "block 0 announces three further blocks, the file holds one", withBytes ("cut.prj", wholeBytes.getData(), 2 * 4096), true },
        { "a project file cut inside a block", withBytes ("cut2.prj", wholeBytes.getData(), 2 * 4096 + 1000), true },
        { "a project file with a block too many", withBytes ("long.prj", longer.getData(), longer.getSize()), true },
        { "a chord-set file offered as a project", withBytes ("set.chs", chordset.block.data(), chordset.block.size()), true },
        { "a project file offered as a chord set", whole, false },
        { "a chord-set file cut short", withBytes ("short.chs", chordset.block.data(), 4000), false },
        { "missing chord-set file", folder / "missing.chs", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case must report only its read error, with no other event.
        const auto expected = c.asProject ? "readProjectFileError" : "readChordsetFileError";
        EXPECT_EQ (run ([&] { c.asProject ? manager->requestQueryExportableProject (c.file, 3) : manager->requestQueryExportableChordset (c.file); },
                        expected),
                   expected);
    }
    // Every file was refused locally: neither query type reached the device.
    EXPECT_EQ (deviceLog.count ("<- 0x04"), 0) << "no query reached the device";
    EXPECT_EQ (deviceLog.count ("<- 0x54"), 0);
    EXPECT_EQ (device->snapshot().projects.size(), before.projects.size());
    EXPECT_EQ (device->snapshot().chordsets.size(), before.chordsets.size());
    // The unmodified file still exports, so no refusal left the request layer stuck.
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (whole, 3); }, "exportProject("), "exportProject(174)");
}

TEST_F (ExportExchangeTest, AFurtherBlockThatCannotBeReadAfterTheQueryAbortsTheExport)
{
    startDevice();
    connectRequestLayer();
    const auto before = device->snapshot().projects.size();
    // The file is whole when it is offered and loses its last block while the device takes block 0.
    auto file = writeProjectFile ("shrinking.prj", "SHRINK", 3, 8);
    // On "block 0 taken" the file is cut to 3 * 4096 bytes, dropping its last block after the
    // query has already accepted it.
    onDeviceLine ([file] (const std::string& line) {
        if (line.find ("block 0 taken") != std::string::npos)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            bytes.setSize (3 * 4096);
            file.replaceWithData (bytes.getData(), bytes.getSize());
        }
    });
    // The read failure is reported first, then the export still ends with code 174.
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (file, 3); }, "exportProject("),
               "readProjectFileError exportProject(174)");
    // The device logged exactly one abort, and the project count shows it stored nothing.
    EXPECT_EQ (deviceLog.count ("export aborted by the computer"), 1);
    EXPECT_EQ (device->snapshot().projects.size(), before);
}
} // namespace quillby::test
