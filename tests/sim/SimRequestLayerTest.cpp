// The application's request layer (HidSequenceManager on the engine) completing its
// exchanges against the simulated device, in-process and as the quillby-sim program.
#include "SimFixture.h"

#include "DemoContent.h"
#include "RecordingListener.h"
#include "SimProcess.h"
#include "devicelink/requests/HidSequenceManager.h"

#include <csignal>

namespace quillby::test
{
class SimRequestLayerTest : public SimFixture
{
protected:
    // The engine holds the request layer as its listener, so it is shut down before the
    // request-layer singleton is deleted, and the program goes last.
    void TearDown() override
    {
        shutDownEngine();
        HidSequenceManager::deleteInstance();
        process.reset();
        SimFixture::TearDown();
    }

    /** The application's start-up order: engine, request layer as its listener. */
    void connectRequestLayer()
    {
        engine = HidDeviceManager::getInstance();
        manager = HidSequenceManager::getInstance();
        // The recorder is attached before the engine gets the request layer as its listener, so
        // the layer's first connection news already reaches the recorder.
        manager->addListener (&recorder);
        engine->setListener (manager);
        ASSERT_TRUE (pumpUntil ([this] { return manager->isConnected(); }));
    }

    /** Runs one request and waits for its result code (list answers and connection news aside). */
    std::string run (const std::function<void()>& request)
    {
        const auto before = events.size();
        const auto firstResult = [&] {
            const auto all = events.all();
            for (int i = before; i < all.size(); ++i)
                if (all[i] != "connectionChanged" && ! all[i].endsWith ("true)") && ! all[i].endsWith ("false)"))
                    return all[i];
            return juce::String();
        };
        request();
        if (! pumpUntil ([&] { return firstResult().isNotEmpty(); }))
            return "no answer";
        return firstResult().toStdString();
    }

    /** The whole set of edits, each with the result the device gives it. */
    void runEditsAndChecks()
    {
        // Deleting project 9 a second time gives a different code from the first delete, since by
        // then the project is gone.
        EXPECT_EQ (run ([&] { manager->requestDeleteProject (9); }), "deleteProject(174)");
        EXPECT_EQ (run ([&] { manager->requestDeleteProject (9); }), "deleteProject(177)");
        EXPECT_EQ (run ([&] { manager->requestRenameProject (5, "RENAMED"); }), "renameProject(174)");
        EXPECT_EQ (run ([&] { manager->requestDeleteChordset (7); }), "deleteChordset(174)");
        EXPECT_EQ (run ([&] { manager->requestRenameChordset (1, "MY SET"); }), "renameChordset(174)");
        // The project file built below is complete, so the device is asked, and the request layer
        // reports 2001 for this query.
        EXPECT_EQ (run ([&] { manager->requestQueryExportableProject (projectFile(), 2000); }), "queryExportProject(2001)");
    }

    /** A whole file of each kind: files that are not are refused before the device is asked. */
    juce::File projectFile()
    {
        // A project file is the header block followed directly by its one pattern block, written
        // into the test folder on each call.
        const auto p = sim::makeDemoProject ("QUERIED", 1, 3);
        juce::MemoryBlock bytes (p.header.data(), p.header.size());
        bytes.append (p.patterns[0].data(), p.patterns[0].size());
        const auto file = folder / "queried.prj";
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
    // A chord set file is its single block on its own.
    juce::File chordsetFile()
    {
        const auto c = sim::makeDemoChordset ("QUERIED", 3);
        const auto file = folder / "queried.chs";
        file.replaceWithData (c.block.data(), c.block.size());
        return file;
    }

    EventLog events;
    RecordingListener recorder { events };
    HidSequenceManager* manager = nullptr;
    std::unique_ptr<SimProcess> process;
};

TEST_F (SimRequestLayerTest, EditsAndQueriesAgainstTheInProcessDevice)
{
    startDevice();
    connectRequestLayer();
    runEditsAndChecks();

    // The snapshot confirms that the device's contents changed, not just the codes that were
    // reported.
    const auto s = device->snapshot();
    EXPECT_EQ (s.projects.count (9), 0u);
    EXPECT_EQ (s.projects.at (5).name(), "RENAMED");
    EXPECT_EQ (s.chordsets.count (7), 0u);
    EXPECT_EQ (s.chordsets.at (1).name(), "MY SET");

    device->faults().setNoRoom (true);
    EXPECT_EQ (run ([&] { manager->requestQueryExportableChordset (chordsetFile()); }), "queryExportChordset(2001)");
    // One busy request turns the next delete into 2005, the same code that --busy 1 gives against
    // the program.
    device->faults().setBusyRequests (1);
    EXPECT_EQ (run ([&] { manager->requestDeleteChordset (0); }), "deleteChordset(2005)");
    // A 0x52 answer that is one byte too long makes the rename report 175; the answer is set back
    // to exact so that the next case sees only the CRC fault.
    device->faults().setMalformedAnswer (0x52, sim::AnswerLength::oneLong);
    EXPECT_EQ (run ([&] { manager->requestRenameChordset (0, "X"); }), "renameChordset(175)");
    device->faults().setMalformedAnswer (0x52, sim::AnswerLength::exact);
    device->faults().setCrcErrors (1);
    // The CRC fault comes back as a receive error on 0x51, the type the chord set delete uses.
    EXPECT_EQ (run ([&] { manager->requestDeleteChordset (0); }), "receiveError(0x51,11)");
}

TEST_F (SimRequestLayerTest, EditsAndFaultsAgainstTheProgram)
{
    // --busy 1 makes the program answer its first request as busy, which the first delete below
    // shows as 2005.
    process = std::make_unique<SimProcess> (socketPath, stateFolder, std::vector<std::string> { "--busy", "1" });
    ASSERT_TRUE (process->waitUntilListening());
    connectRequestLayer();

    EXPECT_EQ (run ([&] { manager->requestDeleteProject (0); }), "deleteProject(2005)") << "--busy 1";
    runEditsAndChecks();
    // At least three delete blocks arrive: the busy one and the two deletes of project 9.
    EXPECT_GE (process->outputLineCount ("<- 0x01 delete project"), 3);
    EXPECT_GE (process->outputLineCount ("-> 0x01 delete project: status 3"), 1);

    // The program keeps its changes across a restart; the earlier connection is gone.
    shutDownEngine();
    // The request layer is deleted here and manager is cleared, so that TearDown's second
    // deleteInstance finds nothing left over.
    HidSequenceManager::deleteInstance();
    manager = nullptr;
    EXPECT_EQ (process->terminate (SIGTERM), 0);
    EXPECT_FALSE (juce::File (socketPath).exists());

    process = std::make_unique<SimProcess> (socketPath, stateFolder, std::vector<std::string> {});
    ASSERT_TRUE (process->waitUntilListening());
    // After the restart only the bare engine is connected, because a list exchange is enough to
    // check the stored state.
    connectEngine();
    const auto list = exchange (0x00, {});
    ASSERT_TRUE (list);
    // Five demo projects less project 9 leaves four, and the folder is not seeded again because it
    // was used before.
    EXPECT_EQ ((*list)[0], 4) << "project 9 stays deleted";
    EXPECT_EQ (process->outputLineCount ("seeding"), 0);
}
} // namespace quillby::test
