// quillby-cli's device session in this process, on the simulated device: what a run
// leaves behind when the device answers too late, seen by a program that keeps one
// session for many commands.
#include "SimFixture.h"

#include "DeviceSession.h"
#include "SessionTimings.h"
#include "RecordingListener.h"
#include "devicelink/engine/EngineTimings.h"
#include "devicelink/engine/HidTransferThread.h"
#include "storage/AppFolders.h"

#include <atomic>
#include <memory>
#include <thread>

namespace quillby::test
{
namespace
{
    juce::Array<juce::File> temporaryFiles()
    {
        return AppFolders::temporaryFolder().findChildFiles (juce::File::findFiles, true);
    }
} // namespace

/** How many packets pass before the device falls silent, and what that moment is. */
struct SilenceMoment
{
    const char* what;
    int packetsBeforeSilence;
};

class DeviceSessionTest : public SimFixture
{
protected:
    /** A run gives up after a shorter silence than the program's. It stays twice as long
        as the engine's own give-up in a block (its tries of kAnswerWaitMs each), so that,
        as with the program's limit, a silence in the middle of an answer is the engine's
        to end. */
    static quillby::cli::SessionTimingValues testTimings()
    {
        quillby::cli::SessionTimingValues t;
        t.silenceLimitMs = 2 * HidTransferThread::kMaxTries * kAnswerWaitMs;
        return t;
    }
    ScopedTimings<quillby::cli::SessionTimingValues> sessionTimings { testTimings() };

    /** Starts the device and opens a session on it, connected, without progress bars. */
    std::unique_ptr<cli::DeviceSession> connectedSession()
    {
        startDevice();
        auto session = std::make_unique<cli::DeviceSession> (socketPath);
        session->setProgressBarsShown (false);
        EXPECT_TRUE (session->connect());
        return session;
    }
};

TEST_F (DeviceSessionTest, APatternThatArrivesAfterTheRunGaveUpLeavesNoTemporaryFile)
{
    // Outlives the session, which deletes the request layer it listens to.
    EventLog events;
    RecordingListener late (events);
    const auto session = connectedSession();
    auto& requests = session->requests();
    ASSERT_EQ (session->run ([&] { requests.requestGetPatternInfo(); }, { "patternInfo" }).code, 174);

    // The device holds its pattern back until the run has given up waiting for it.
    std::atomic<bool> runEnded { false };
    onDeviceLine ([&] (const std::string& line) {
        if (line.find ("-> 0x31 import pattern") != std::string::npos)
        {
            EXPECT_TRUE (waitUntil ([&] { return runEnded.load(); }, 60000));
        }
    });
    requests.addListener (&late);
    const auto got = session->run ([&] { requests.requestImportPatternData(); }, { "importPattern" });
    runEnded = true;
    ASSERT_EQ (got.name, "noAnswer");
    // The pattern arrives late and is converted into a temporary file that no run takes.
    ASSERT_TRUE (waitUntil ([&] { return events.count ("importPattern(174)") == 1; }));
    EXPECT_TRUE (waitUntil ([&] { return temporaryFiles().isEmpty(); }))
        << temporaryFiles()[0].getFullPathName();
    onDeviceLine ({});
    EXPECT_EQ (session->run ([&] { requests.requestGetChordsetInfo(); }, { "chordsetInfo" }).code, 174);
}

TEST_F (DeviceSessionTest, ARequestTheDeviceStoppedAnsweringDoesNotHoldBackTheNextOne)
{
    const auto session = connectedSession();
    auto& requests = session->requests();

    // The rename has reached the device. Its answer never starts, or stops after its
    // first packet, leaving the engine's receive waiting for the rest.
    const SilenceMoment moments[] = { { "before the answer", 0 }, { "in the middle of the answer", 1 } };
    for (const auto& m : moments)
    {
        SCOPED_TRACE (m.what);
        // The device waits in its log line (holding its log) until the fault is set from
        // another thread, as the fault injector itself logs while holding its own lock.
        std::atomic<bool> reached { false }, applied { false };
        onDeviceLine ([&] (const std::string& line) {
            if (line.find ("-> 0x52 ") != std::string::npos && ! reached.exchange (true))
            {
                EXPECT_TRUE (waitUntil ([&] { return applied.load(); }));
            }
        });
        std::thread setter ([&] {
            EXPECT_TRUE (waitUntil ([&] { return reached.load(); }));
            device->faults().setSilenceAfterPackets (m.packetsBeforeSilence);
            applied = true;
        });
        // The engine notices a silence in the middle of a block by itself, and says so.
        const auto renamed = session->run ([&] { requests.requestRenameChordset (7, "QUIET"); }, { "renameChordset" }).name;
        EXPECT_TRUE (renamed == "noAnswer" || renamed == "receiveError") << renamed;
        setter.join();
        onDeviceLine ({});
        device->faults().apply ({});

        const auto listed = session->run ([&] { requests.requestGetChordsetInfo(); }, { "chordsetInfo" });
        EXPECT_EQ (listed.name, "chordsetInfo");
        EXPECT_EQ (listed.code, 174);
    }
}
// The device swallows the verdict of a list request (or the request's data before it)
// and stays silent until the run gives up (the engine's own wait for an answer is the
// product's, far longer than the run's); once the device answers again, the next request
// must reach it and be answered, on the same session. The next request is the same list
// request: its first answer is then the very report the device sent last before it fell
// silent.
TEST_F (DeviceSessionTest, ARequestWhoseVerdictTheDeviceSwallowedDoesNotHoldBackTheNextOne)
{
    useAnswerWaitMs (EngineTimingValues{}.answerWaitMs);
    const auto session = connectedSession();
    auto& requests = session->requests();

    const SilenceMoment moments[] = { { "the request's data swallowed", 2 }, { "the verdict swallowed", 3 } };
    for (const auto& m : moments)
    {
        SCOPED_TRACE (m.what);
        device->faults().setSilenceAfterPackets (m.packetsBeforeSilence);
        const auto listed = session->run ([&] { requests.requestGetProjectInfo(); }, { "projectInfo" }).name;
        EXPECT_EQ (listed, "noAnswer");
        device->faults().apply ({});

        const auto next = session->run ([&] { requests.requestGetProjectInfo(); }, { "projectInfo" });
        EXPECT_EQ (next.name, "projectInfo");
        EXPECT_EQ (next.code, 174);
    }
}
} // namespace quillby::test
