// A cancel at every phase of an import and an export, for projects and chord sets, with
// the simulated device: what the device holds and what the request layer reported are
// checked together. The phase is picked by the device's own log line (written before
// that answer leaves), so the cancel reaches the request layer ahead of the answer
// without any timing guess.
#include "CatalogueSimFixture.h"

#include "DemoContent.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ProjectDataManager.h"

namespace quillby::test
{
namespace
{
    enum class Item
    {
        project,
        chordset
    };
    enum class Direction
    {
        import,
        exporting
    };
    /** "" stands for "before the request is sent": the cancel follows the request while
        another request is still on its way, so the transfer waits in the reservation. */
    constexpr const char* kBeforeSent = "";
} // namespace

class CancelExchangeTest : public CatalogueSimFixture
{
protected:
    void SetUp() override
    {
        CatalogueSimFixture::SetUp();
        startDevice();
        connectRequestLayer();
        ProjectDataManager::getInstance()->setImportName ("SKETCH");
        ChordsetDataManager::getInstance()->setImportName ("NEO SOUL");
        projectFile = writeProjectFile ("two.prj", "TWO", 2, 5);
        const auto chordset = sim::makeDemoChordset ("MY CHORDS", 9);
        chordsetFile = folder / "my.chs";
        ASSERT_TRUE (chordsetFile.replaceWithData (chordset.block.data(), chordset.block.size()));
    }

    /** Starts the transfer (SKETCH is project 5 of 3 blocks, NEO SOUL chord set 7). */
    void start (Item item, Direction direction)
    {
        const bool project = item == Item::project;
        if (direction == Direction::import)
            project ? manager->requestImportProjectData (5) : manager->requestImportChordsetData (7);
        else
            project ? manager->requestQueryExportableProject (projectFile, 2) : manager->requestQueryExportableChordset (chordsetFile);
    }

    /** How many items of the exported files the device holds. */
    int exportedOnDevice (Item item)
    {
        const auto s = device->snapshot();
        if (item == Item::project)
            return (int) std::count_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "TWO"; });
        return (int) std::count_if (s.chordsets.begin(), s.chordsets.end(), [] (auto& c) { return c.second.name() == "MY CHORDS"; });
    }

    /** Runs the transfer, cancelling it when the device logs a line containing 'phase';
        answers every event from the start to the transfer's last report. */
    juce::String cancelAt (Item item, Direction direction, const std::string& phase, const juce::String& lastReport)
    {
        const int before = log.size();
        std::atomic<bool> fired { false };
        if (phase == kBeforeSent)
        {
            onDeviceLine ([&] (const std::string& line) {
                if (line.find ("<- 0x00 project info") != std::string::npos && ! fired.exchange (true))
                {
                    start (item, direction);
                    manager->requestCancel();
                }
            });
            manager->requestGetProjectInfo();
        }
        else
        {
            onDeviceLine ([&] (const std::string& line) {
                if (line.find (phase) != std::string::npos && ! fired.exchange (true))
                    manager->requestCancel();
            });
            start (item, direction);
        }
        const bool ended = pumpUntil ([&] { return log.since (before).contains (lastReport); }, 60000);
        onDeviceLine ({});
        EXPECT_TRUE (fired.load()) << "the phase \"" << phase << "\" never came";
        EXPECT_TRUE (pumpUntil ([&] { return manager->getRequestor().getCurrentDataType() == 0xFF && manager->isFinished(); }));
        return ended ? log.since (before) : "no end: " + log.since (before);
    }

    juce::File projectFile, chordsetFile;
};

TEST_F (CancelExchangeTest, EveryPhaseOfEveryTransferStopsWithNothingStoredOrSaysItFinished)
{
    struct Case
    {
        const char* label;
        Item item;
        Direction direction;
        const char* phase;
        bool stops;           ///< false: the cancel came too late and the transfer finished
        const char* heard;    ///< a line the device logs once more: what it did about it
        const char* notHeard; ///< a line the device must not log again
    };
    const Case cases[] = {
        { "project import, before sent", Item::project, Direction::import, kBeforeSent, true, "<- 0x00", "<- 0x03" },
        { "project import, block 0 on its way", Item::project, Direction::import, "-> 0x03 import project: block 0 of 3", true, "stopped by the computer after block 0", "all 3 blocks sent" },
        { "project import, between blocks", Item::project, Direction::import, "-> 0x03 import project: block 1 of 3", true, "stopped by the computer after block 1", "all 3 blocks sent" },
        { "project import, after the last block", Item::project, Direction::import, "all 3 blocks sent", true, "all 3 blocks sent", "stopped by the computer" },
        { "chord-set import, before sent", Item::chordset, Direction::import, kBeforeSent, true, "<- 0x00", "<- 0x53" },
        { "chord-set import, block 0 on its way", Item::chordset, Direction::import, "-> 0x53 import chord set: block 0 of 1", true, "stopped by the computer after block 0", "all 1 blocks sent" },
        { "chord-set import, after the last block", Item::chordset, Direction::import, "all 1 blocks sent", true, "all 1 blocks sent", "stopped by the computer" },
        { "project export, before sent", Item::project, Direction::exporting, kBeforeSent, true, "<- 0x00", "<- 0x04" },
        { "project export, after the query", Item::project, Direction::exporting, "-> 0x04 project export query: status 1", true, "-> 0x04", "<- 0x05" },
        { "project export, after block 0", Item::project, Direction::exporting, "block 0 taken", true, "export aborted by the computer", "pattern block 1 of 2 taken" },
        { "project export, between blocks", Item::project, Direction::exporting, "pattern block 1 of 2 taken", true, "export aborted by the computer", "pattern block 2 of 2 taken" },
        { "project export, after the last block", Item::project, Direction::exporting, "pattern block 2 of 2 taken", true, "export aborted by the computer", "stored as project" },
        { "project export, too late", Item::project, Direction::exporting, "stored as project", false, "stored as project", "export aborted" },
        { "chord-set export, before sent", Item::chordset, Direction::exporting, kBeforeSent, true, "<- 0x00", "<- 0x54" },
        { "chord-set export, after the query", Item::chordset, Direction::exporting, "-> 0x54 chord-set export query: status 1", true, "-> 0x54", "<- 0x55" },
        { "chord-set export, after its only block", Item::chordset, Direction::exporting, "-> 0x55 export chord set: status 1, block 0 taken", true, "export aborted by the computer", "stored as chord set" },
        { "chord-set export, too late", Item::chordset, Direction::exporting, "stored as chord set", false, "stored as chord set", "export aborted" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const bool project = c.item == Item::project;
        const bool importing = c.direction == Direction::import;
        const std::uint8_t transfer = importing ? (project ? 0x03 : 0x53) : (project ? 0x05 : 0x55);
        const juce::String cancelled = juce::String::formatted ("transferCancelled(0x%02x)", transfer);
        const juce::String finished = importing ? (project ? "importProject(174)" : "importChordset(174)")
                                                : (project ? "exportProject(174)" : "exportChordset(174)");
        const int storedBefore = exportedOnDevice (c.item);
        const auto heardBefore = deviceLog.count (c.heard);
        const auto notHeardBefore = deviceLog.count (c.notHeard);

        const auto events = cancelAt (c.item, c.direction, c.phase, c.stops ? cancelled : finished);

        // What was reported: the cancel, or the finished transfer, and nothing else of it.
        EXPECT_EQ (events.contains (cancelled), c.stops) << events;
        EXPECT_EQ (events.contains (finished), ! c.stops) << events;
        EXPECT_FALSE (events.contains ("Error")) << events;
        // What the device and the data directory hold.
        EXPECT_EQ (exportedOnDevice (c.item), storedBefore + (! importing && ! c.stops ? 1 : 0));
        EXPECT_TRUE (dataFiles().isEmpty());
        EXPECT_FALSE (ProjectDataManager::temporaryProjectFile().exists());
        EXPECT_FALSE (ChordsetDataManager::temporaryChordsetFile().exists());
        // What the device heard.
        EXPECT_EQ (deviceLog.count (c.heard), heardBefore + 1);
        EXPECT_EQ (deviceLog.count (c.notHeard), notHeardBefore);
    }

    // No cancel outlives its transfer: each kind goes through whole afterwards.
    EXPECT_EQ (importProject (5, "SKETCH"), "importProject(174)");
    EXPECT_EQ (run ([&] { manager->requestImportChordsetData (7); }, "importChordset("), "importChordset(174)");
    EXPECT_EQ (dataFiles().size(), 2);
    const auto other = writeProjectFile ("other.prj", "OTHER", 1, 6);
    EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (other, 1); }, "exportProject("), "exportProject(174)");
}

TEST_F (CancelExchangeTest, CancelWithoutATransferChangesNothing)
{
    // A list on its way is not a transfer: it ends as usual and the next import is whole.
    onDeviceLine ([this] (const std::string& line) {
        if (line.find ("<- 0x00 project info") != std::string::npos)
            manager->requestCancel();
    });
    EXPECT_TRUE (run ([&] { manager->requestGetProjectInfo(); }, "projectInfo(").startsWith ("projectInfo(174"));
    onDeviceLine ({});
    EXPECT_EQ (importProject (5, "SKETCH"), "importProject(174)");
}
} // namespace quillby::test
