// The request layer end to end: reservations, delete and rename, export queries, the
// pattern requests through the converter handed over (or none), engine failures and
// unplugging, through the engine and the scripted device.
#include "RequestFixture.h"

#include "infra/Log.h"

using namespace quillby::test;
using Direction = quillby::sim::DevicePeer::Direction;
using PacketAction = quillby::sim::DevicePeer::PacketAction;

namespace
{
//==============================================================================
struct ReservationCase
{
    const char* description;
    // Priority of the reservation already waiting.
    int waitingPriority;
    // Priority of the reservation offered second.
    int newPriority;
    // Whether the second reservation is expected to take the place of the first.
    bool replaced;
};

class RequestorReservationTest : public ::testing::TestWithParam<ReservationCase>
{
};

// With "equal is dropped" (1, then 1), the reservation stays 0x10 with one byte at priority 1.
// With "higher replaces lower" (0, then 1), it becomes 0x20 with two bytes at priority 1.
TEST_P (RequestorReservationTest, PriorityDecidesWhichRequestWaits)
{
    const auto& c = GetParam();
    // Not started: nothing takes the reservation away.
    HidSequenceRequestor requestor ([] (std::uint8_t, const juce::MemoryBlock&) { return true; });
    requestor.setReservation (0x10, juce::MemoryBlock ("a", 1), c.waitingPriority);
    requestor.setReservation (0x20, juce::MemoryBlock ("bb", 2), c.newPriority);
    EXPECT_EQ (requestor.getReservedDataType(), c.replaced ? 0x20 : 0x10) << c.description;
    EXPECT_EQ (requestor.getReservedData().getSize(), c.replaced ? 2u : 1u) << c.description;
    EXPECT_EQ (requestor.getReservedPriority(), c.replaced ? c.newPriority : c.waitingPriority) << c.description;
}

INSTANTIATE_TEST_SUITE_P (Priorities, RequestorReservationTest,
                          ::testing::Values (ReservationCase { "lower never replaces higher", 1, 0, false },
                                             ReservationCase { "equal is dropped", 1, 1, false },
                                             ReservationCase { "higher replaces lower", 0, 1, true },
                                             ReservationCase { "blocks beat edits", 1, 2, true }));

// Something is current, so the reservation has to wait. Priority 12 is stored as 10, as the debug
// message shows.
TEST (RequestorTest, ClampsPriorityAndSendsTheReservationOnceNothingIsCurrent)
{
    DebugCapture debug;
    std::mutex lock;
    std::vector<std::pair<std::uint8_t, juce::MemoryBlock>> sent;
    HidSequenceRequestor requestor ([&] (std::uint8_t t, const juce::MemoryBlock& b) {
        const std::lock_guard<std::mutex> guard (lock);
        sent.emplace_back (t, b);
        return true;
    });
    requestor.setCurrentDataType (0x01);
    requestor.setReservation (0x02, juce::MemoryBlock ("xy", 2), 12);
    EXPECT_EQ (requestor.getReservedPriority(), 10);
    EXPECT_TRUE (debug.contains ("HidSequenceRequestor::setReservation : upperLimit=10, value=12"));
    EXPECT_TRUE (debug.contains ("setReq dataType => 0x02"));

    // Starting the thread alone sends nothing while 0x01 is still current. endCurrent frees the
    // slot so that the reservation can go out.
    requestor.startThread();
    requestor.endCurrent();
    // The reservation becomes current just before it is sent: wait for the send itself.
    ASSERT_TRUE (waitUntil ([&] {
        const std::lock_guard<std::mutex> guard (lock);
        return ! sent.empty();
    }));
    // The reservation moved into the current slot as it was sent.
    EXPECT_EQ (requestor.getCurrentDataType(), 0x02);
    const std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].first, 0x02);
    EXPECT_EQ (sent[0].second, juce::MemoryBlock ("xy", 2));
    // Once sent, the reservation slot reads 0xFF, that is, empty.
    EXPECT_EQ (requestor.getReservedDataType(), 0xFF);
}

TEST (RequestorTest, NoBlockGoesOutSoonerThanThePaceAfterThePreviousOne)
{
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::vector<Clock::time_point> sentAt;
    HidSequenceRequestor requestor ([&] (std::uint8_t, const juce::MemoryBlock&) {
        const std::lock_guard<std::mutex> guard (lock);
        sentAt.push_back (Clock::now());
        return true;
    });
    // Nothing is current, so this reservation goes out as soon as the thread starts.
    requestor.setReservation (0x03, juce::MemoryBlock ("r", 1), 2);
    requestor.startThread();
    // The first send comes from the requestor's own thread, so the test waits for it.
    ASSERT_TRUE (waitUntil ([&] {
        const std::lock_guard<std::mutex> guard (lock);
        return sentAt.size() == 1;
    }));
    // Follow-up blocks asked for at once, as a fast device would.
    requestor.sendDirect (0x03, juce::MemoryBlock ("a", 1));
    requestor.sendDirect (0x03, juce::MemoryBlock ("b", 1));

    const std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (sentAt.size(), 3u);
    // Checks every consecutive gap, not only the last one. Three sends give two gaps, each at
    // least kPaceMs.
    for (size_t i = 1; i < sentAt.size(); ++i)
        EXPECT_GE (sentAt[i] - sentAt[i - 1], std::chrono::milliseconds (HidSequenceRequestor::kPaceMs)) << "block " << i;
}

// The engine refuses a block while its send thread has not yet gone idle after the
// previous block's verdict, and a fast device can ask for the next block in that moment
// (seen as a lost "go on" after a "working" answer): the follow-up must still get through.
struct RefusalCase
{
    const char* description;
    // How many calls the send function refuses before it accepts.
    int refusals;
    // Whether sendDirect is expected to report success.
    bool taken;
};

class RequestorRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P (RequestorRefusalTest, FollowUpRefusedByABusyEngineIsTriedAgain)
{
    const auto& c = GetParam();
    std::atomic<int> calls { 0 };
    std::atomic<int> taken { 0 };
    // The send function refuses the first c.refusals calls and accepts any call after them.
    HidSequenceRequestor requestor ([&] (std::uint8_t, const juce::MemoryBlock&) {
        // Post-increment: with refusals 1, call 0 is refused and call 1 is taken, leaving calls at
        // 2, which is refusals + 1.
        if (calls++ < c.refusals)
            return false;
        ++taken;
        return true;
    });
    EXPECT_EQ (requestor.sendDirect (0x02, juce::MemoryBlock ("\x01", 1)), c.taken) << c.description;
    EXPECT_EQ (taken.load(), c.taken ? 1 : 0) << c.description;
    if (c.taken)
    {
        // Exactly one extra call follows the refusals, so retrying stops once a block is taken.
        EXPECT_EQ (calls.load(), c.refusals + 1) << c.description;
    }
}

INSTANTIATE_TEST_SUITE_P (Refusals, RequestorRefusalTest,
                          ::testing::Values (RefusalCase { "taken at once", 0, true },
                                             RefusalCase { "refused once, as the verdict is taken", 1, true },
                                             RefusalCase { "refused a few times", 5, true },
                                             RefusalCase { "never taken", 1 << 30, false }));

//==============================================================================
class RequestTest : public RequestFixture
{
};

TEST_F (RequestTest, DeleteProgressFollowsThePercentAnswersAndNeverGoesBack)
{
    // Two "working" answers carry percents 50 and 40, and the final status 3 ends the delete.
    device.script (datatype::kDeleteProject, { { 1, 50 }, { 1, 40 }, { 3 } });
    bool sawHalf = false;
    // Project number 7 travels in the second byte of the request block.
    manager->requestDeleteProject (7);

    ASSERT_TRUE (pumpUntil ([&] {
        // Latches whether 0.5 was ever seen, because the value is checked while the message thread
        // is being pumped.
        sawHalf = sawHalf || manager->getProgress() == 0.5;
        // 174 is the result code that final status 3 produces (see the EditAnswerTest cases).
        return events.contains ("first:deleteProject(174)");
    }));
    EXPECT_TRUE (sawHalf);
    EXPECT_EQ (manager->getProgress(), 0.5); // [1, 40] did not take it back
    EXPECT_TRUE (manager->isFinished());
    // The request block starts with 0x00 and the project number. Each "working" answer brings a
    // follow-up block of just 0x01, so two answers give two follow-ups.
    EXPECT_EQ (blocksOfType (datatype::kDeleteProject),
               (std::vector<std::vector<std::uint8_t>> { { 0x00, 7 }, { 0x01 }, { 0x01 } }));
    // The started broadcast is delivered through the message thread and can arrive after the
    // result, hence the wait.
    EXPECT_TRUE (waitForEvent ("first:deleteProjectStarted"));
    EXPECT_EQ (manager->getRequestor().getCurrentDataType(), datatype::kNone);
}

struct EditCase
{
    const char* name;
    std::uint8_t dataType;
    std::vector<std::uint8_t> answer;
    const char* expected;
};

// The default branch stands for the rename-chordset case, the only other type these cases use.
const char* startedEventFor (std::uint8_t dataType)
{
    switch (dataType)
    {
        case datatype::kDeleteProject: return "first:deleteProjectStarted";
        case datatype::kRenameProject: return "first:renameProjectStarted";
        case datatype::kDeleteChordset: return "first:deleteChordsetStarted";
        default: return "first:renameChordsetStarted";
    }
}

class EditAnswerTest : public RequestFixture, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P (EditAnswerTest, FinalStatusBecomesTheResultCode)
{
    const auto& c = GetParam();
    // A single answer ends the exchange.
    device.script (c.dataType, { c.answer });
    switch (c.dataType)
    {
        case datatype::kDeleteProject: manager->requestDeleteProject (3); break;
        case datatype::kRenameProject: manager->requestRenameProject (3, "Song"); break;
        case datatype::kDeleteChordset: manager->requestDeleteChordset (3); break;
        default: manager->requestRenameChordset (3, "Chords"); break;
    }
    // The message thread does not run until the answer is in, as when the device answers
    // before the "SendRequest" broadcast is delivered: the request must still end finished,
    // or a progress window without Cancel would stay open.
    ASSERT_TRUE (waitUntil ([&] { return events.contains (juce::String ("first:") + c.expected); }))
        << events.all().joinIntoString (" ");
    EXPECT_TRUE (events.contains (juce::String ("second:") + c.expected));
    // Only now is the message thread pumped, which lets the delayed started broadcast arrive.
    ASSERT_TRUE (waitForEvent (startedEventFor (c.dataType)));
    EXPECT_TRUE (manager->isFinished());
    EXPECT_EQ (manager->getRequestor().getCurrentDataType(), datatype::kNone);
}

// Status 3 gives 174, 0 gives 177 and 2 gives 2005. A two-byte answer with an unknown status gives
// 176, while a three-byte answer gives 175, so one or two bytes are accepted. An empty answer ends
// in a receive error instead of a status.
INSTANTIATE_TEST_SUITE_P (
    Statuses, EditAnswerTest,
    ::testing::Values (EditCase { "done", datatype::kDeleteProject, { 3 }, "deleteProject(174)" },
                       EditCase { "refused", datatype::kRenameProject, { 0 }, "renameProject(177)" },
                       EditCase { "busy", datatype::kDeleteChordset, { 2 }, "deleteChordset(2005)" },
                       EditCase { "unknown", datatype::kRenameChordset, { 9, 0 }, "renameChordset(176)" },
                       EditCase { "wrongSize", datatype::kRenameProject, { 3, 0, 0 }, "renameProject(175)" },
                       EditCase { "emptyCannotTravel", datatype::kDeleteChordset, {}, "receiveError(0x51,7)" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RequestTest, RenamePayloadCarriesNumberAndZeroTerminatedName)
{
    // Status 3 gives result 174.
    device.script (datatype::kRenameChordset, { { 3 } });
    manager->requestRenameChordset (42, "A name longer than thirty-two bytes!");
    ASSERT_TRUE (waitForEvent ("first:renameChordset(174)"));
    const auto blocks = blocksOfType (datatype::kRenameChordset);
    ASSERT_EQ (blocks.size(), 1u);
    // The 35-byte payload is a leading 0x00, the number, 32 name bytes and a final zero. The
    // 36-character name is cut to its first 32 bytes.
    std::vector<std::uint8_t> expected (35, 0);
    expected[1] = 42;
    const std::string name = "A name longer than thirty-two bytes!";
    std::copy (name.begin(), name.begin() + 32, expected.begin() + 2);
    EXPECT_EQ (blocks[0], expected);
}

//==============================================================================
struct QueryCase
{
    const char* name;
    std::vector<std::uint8_t> answer;
    const char* expected;
};

// Builds a zero-filled file of 4096-byte blocks. The first block holds a first byte that depends
// on validSignature, a fixed second byte, and the count of further blocks at offset 4092. Each
// further block starts with 's', 'e'.
juce::File writeItemFile (const juce::File& file, int furtherBlocks, bool validSignature)
{
    // For example, furtherBlocks 3 gives 4 × 4096 = 16384 bytes.
    juce::MemoryBlock bytes (static_cast<size_t> (4096 * (1 + furtherBlocks)), true);
    auto* b = static_cast<std::uint8_t*> (bytes.getData());
    b[0] = validSignature ? 0x83 : 0x00;
    b[1] = 0x49;
    b[4092] = static_cast<std::uint8_t> (furtherBlocks);
    for (int k = 1; k <= furtherBlocks; ++k)
    {
        b[4096 * k] = 's';
        b[4096 * k + 1] = 'e';
    }
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

class ExportQueryTest : public RequestFixture, public ::testing::WithParamInterface<QueryCase>
{
};

TEST_P (ExportQueryTest, AnswerWithoutRoomIsReported)
{
    // Each case scripts a single answer to the query.
    device.script (datatype::kQueryExportProject, { GetParam().answer });
    manager->requestQueryExportableProject (writeItemFile (folder / "song.prj", 3, true), 3);
    ASSERT_TRUE (waitForEvent (juce::String ("first:") + GetParam().expected)) << events.all().joinIntoString (" ");
    // The query block is 0x00 followed by the further-block count passed in, here 3.
    EXPECT_EQ (blocksOfType (datatype::kQueryExportProject), (std::vector<std::vector<std::uint8_t>> { { 0x00, 0x03 } }));
}

// 0 means no room (2001), 2 means busy (2005) and 7 is unknown (176). A two-byte answer is the
// wrong size here (175), unlike the edit answers.
INSTANTIATE_TEST_SUITE_P (Answers, ExportQueryTest,
                          ::testing::Values (QueryCase { "noRoom", { 0 }, "queryExportProject(2001)" },
                                             QueryCase { "busy", { 2 }, "queryExportProject(2005)" },
                                             QueryCase { "unknown", { 7 }, "queryExportProject(176)" },
                                             QueryCase { "wrongSize", { 1, 1 }, "queryExportProject(175)" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RequestTest, RoomForAProjectStartsItsExportWithBlockZero)
{
    const auto file = writeItemFile (folder / "song.prj", 2, true);
    // Answer 1 means there is room, so the layer goes straight on to the export.
    device.script (datatype::kQueryExportProject, { { 1 } });
    manager->requestQueryExportableProject (file, 2);

    ASSERT_TRUE (pumpUntil ([this] { return ! blocksOfType (datatype::kExportProjectData).empty(); }));
    juce::MemoryBlock expected;
    file.loadFileAsData (expected);
    const auto block = blocksOfType (datatype::kExportProjectData)[0];
    ASSERT_EQ (block.size(), 4096u);
    // The first export block is exactly the first 4096 bytes of the file.
    EXPECT_EQ (juce::MemoryBlock (block.data(), block.size()), juce::MemoryBlock (expected.getData(), 4096));
    EXPECT_TRUE (waitForEvent ("first:exportProjectStarted"));
    // Room starts the export rather than ending the request with a result code.
    EXPECT_FALSE (events.contains ("first:queryExportProject(174)"));
}

TEST_F (RequestTest, RoomForAChordsetStartsItsExport)
{
    // No further blocks, so the query below carries a count of 0.
    const auto file = writeItemFile (folder / "set.chs", 0, true);
    device.script (datatype::kQueryExportChordset, { { 1 } });
    manager->requestQueryExportableChordset (file);
    ASSERT_TRUE (pumpUntil ([this] { return ! blocksOfType (datatype::kExportChordsetData).empty(); }));
    EXPECT_EQ (blocksOfType (datatype::kQueryExportChordset), (std::vector<std::vector<std::uint8_t>> { { 0x00, 0x00 } }));
    EXPECT_TRUE (waitForEvent ("first:exportChordsetStarted"));
}

TEST_F (RequestTest, UnreadableExportFileIsReportedAndNothingIsSent)
{
    // Zero in the first byte makes the file unreadable, so the layer reports it to both listeners.
    const auto file = writeItemFile (folder / "bad.prj", 0, false);
    device.script (datatype::kQueryExportProject, { { 1 } });
    manager->requestQueryExportableProject (file, 0);
    ASSERT_TRUE (waitForEvent ("first:readProjectFileError"));
    EXPECT_TRUE (events.contains ("second:readProjectFileError"));
    // The request never reached the reservation slot, even though an answer is scripted.
    EXPECT_EQ (manager->getRequestor().getReservedDataType(), datatype::kNone);
    EXPECT_TRUE (blocksOfType (datatype::kExportProjectData).empty());
}

//==============================================================================
/** Stands in for the pattern library: keeps what the request layer hands it and answers
    with a fixed file and block. Called on the layer's task thread; read by the test after
    the listener's event (the event log's lock orders them). */
class RecordingPatternConverter : public PatternConverter
{
public:
    // Records the track and pattern the layer passes on, for example {3, 5} from the device's
    // answer.
    void setPatternInfo (int track, int pattern) override { info = { track, pattern }; }

    // Records only the size of the data and reports success with the fixed midiFile.
    ExportResult exportPatternData (const void*, std::size_t size) override
    {
        receivedSize = size;
        return { resultcode::kSuccess, midiFile };
    }

    // Records the file it was given and returns the fixed block, which the layer then sends.
    bool makePatternBlock (const juce::File& file, juce::MemoryBlock& block) override
    {
        dropped = file;
        block = juce::MemoryBlock (blockToSend.data(), blockToSend.size());
        return true;
    }

    juce::File midiFile { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("received.mid") };
    std::vector<std::uint8_t> blockToSend { 0x51, 0x42, 0x33 };
    // {-1, -1} until setPatternInfo is called.
    std::pair<int, int> info { -1, -1 };
    std::size_t receivedSize = 0;
    juce::File dropped;
};

class PatternRequestTest : public RequestFixture
{
protected:
    /** The device's answers to a received pattern (3100 bytes) and to a pattern sent after
        it said it takes one. */
    void scriptPatternExchange()
    {
        // The received pattern is 3100 bytes, which is the size the converter should be given.
        device.script (datatype::kImportPatternData, { std::vector<std::uint8_t> (3100, 0x11) });
        // Answer 1 means the device takes a pattern, and the layer then sends one. The second line
        // scripts the device's answer to that pattern block.
        device.script (datatype::kQueryExportPattern, { { 1 } });
        device.script (datatype::kExportPatternData, { { 1 } });
    }

    juce::File droppedFile() const { return folder / "dropped.mid"; }

    // A member, so that it outlives the request layer, which TearDown deletes.
    RecordingPatternConverter converter;
};

TEST_F (PatternRequestTest, ConversionsGoThroughTheConverterHandedOver)
{
    // Handed over before any pattern request, so every conversion below goes through it.
    manager->setPatternConverter (&converter);
    scriptPatternExchange();
    // Track 3 and pattern 5 in a two-byte answer.
    device.script (datatype::kGetPatternInfo, { { 3, 5 } });

    manager->requestGetPatternInfo();
    ASSERT_TRUE (waitForEvent ("first:patternInfo(174)"));
    EXPECT_EQ (converter.info, (std::pair<int, int> { 3, 5 }));

    manager->requestImportPatternData();
    ASSERT_TRUE (waitForEvent ("first:importPattern(174)"));
    EXPECT_EQ (converter.receivedSize, 3100u);
    // The file reported to the listener is the one the converter returned.
    EXPECT_EQ (first.midiFile(), converter.midiFile);

    manager->requestQueryExportablePattern (droppedFile());
    ASSERT_TRUE (waitForEvent ("first:exportPattern(174)")) << events.all().joinIntoString (" ");
    EXPECT_EQ (converter.dropped, droppedFile());
    // The device gets exactly the converter's bytes, unchanged, as a single block.
    EXPECT_EQ (blocksOfType (datatype::kExportPatternData), (std::vector<std::vector<std::uint8_t>> { converter.blockToSend }));
}

TEST_F (PatternRequestTest, WithoutAConverterNoPatternIsConvertedAndNoneIsSent)
{
    // No converter is set in this test.
    scriptPatternExchange();

    manager->requestImportPatternData();
    // Without a converter, the import still finishes, with result 2002, and reports no file.
    ASSERT_TRUE (waitForEvent ("first:importPattern(2002)")) << events.all().joinIntoString (" ");
    EXPECT_EQ (first.midiFile(), juce::File());

    manager->requestQueryExportablePattern (droppedFile());
    // The export stops at reading the dropped file, before any pattern block is sent.
    ASSERT_TRUE (waitForEvent ("first:readSmfError")) << events.all().joinIntoString (" ");
    EXPECT_TRUE (blocksOfType (datatype::kExportPatternData).empty());
}

//==============================================================================
TEST_F (RequestTest, SendErrorReachesEveryListenerLastRegisteredFirst)
{
    // Dropping every start acknowledgement from the device means no block can start, so the send
    // fails with result 3.
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        return d == Direction::toComputer && p[0] == hidpacket::kPacketStartAck ? PacketAction::drop : PacketAction::pass;
    });
    manager->requestDeleteProject (1);
    ASSERT_TRUE (waitForEvent ("first:sendError(0x01,3)"));
    const auto all = events.all();
    // The listener registered last hears the broadcast first.
    EXPECT_LT (all.indexOf ("second:sendError(0x01,3)"), all.indexOf ("first:sendError(0x01,3)"));
    EXPECT_TRUE (manager->isFinished());
    EXPECT_EQ (manager->getRequestor().getCurrentDataType(), datatype::kNone);
}

TEST_F (RequestTest, ReceiveErrorReachesEveryListenerWithTheDataType)
{
    // A valid answer is scripted, so the only reason the rename fails is the corrupted packet.
    device.script (datatype::kRenameProject, { { 3 } });
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        if (d == Direction::toComputer && p[0] == hidpacket::kPacketStart)
            p[9] ^= 0xFF; // the answer's CRC no longer matches
        return PacketAction::pass;
    });
    manager->requestRenameProject (2, "x");
    // The receive error carries the request's data type and result 11, and no rename result
    // follows.
    ASSERT_TRUE (waitForEvent ("first:receiveError(0x02,11)"));
    EXPECT_TRUE (events.contains ("second:receiveError(0x02,11)"));
    EXPECT_FALSE (events.contains ("first:renameProject(174)"));
}

TEST_F (RequestTest, UnplugEndsTheRunningRequestAndEveryListenerHearsIt)
{
    // The device says it is working, then goes away before the final status.
    device.script (datatype::kDeleteChordset, { { 1, 10 } });
    // Closes the connection as the computer sends the one-byte follow-up (0x01) for the delete,
    // which cuts off the go-on to the "working" answer.
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        return d == Direction::fromComputer && p[0] == hidpacket::kPacketData && p[1] == datatype::kDeleteChordset && p[4] == 0x01
                   ? PacketAction::closeConnection
                   : PacketAction::pass;
    });
    manager->requestDeleteChordset (4);
    // The second connectionChanged is the unplug; the first came during SetUp.
    ASSERT_TRUE (waitForEvent ("first:connectionChanged", 2));
    EXPECT_TRUE (waitForEvent ("second:connectionChanged", 2));
    EXPECT_TRUE (manager->isFinished());
    EXPECT_EQ (manager->getRequestor().getCurrentDataType(), datatype::kNone);

    // The send cut off by the unplug ended with it and reports no error later: the
    // re-connected device takes the next request at once.
    peer->setPacketFilter ({});
    ASSERT_TRUE (waitForEvent ("first:connectionChanged", 3));
    ASSERT_TRUE (pumpUntil ([this] { return manager->isConnected(); }));
    device.script (datatype::kDeleteChordset, { { 3 } });
    // The same request goes out again on the new connection.
    manager->requestDeleteChordset (4);
    EXPECT_TRUE (waitForEvent ("first:deleteChordset(174)")) << events.all().joinIntoString (" ");
    // Searches the whole log, so a late send error from either listener would show.
    EXPECT_FALSE (events.all().joinIntoString (" ").contains ("sendError")) << events.all().joinIntoString (" ");
}

TEST_F (RequestTest, CancelLeavesOtherRequestsAlone)
{
    // The answer is scripted before the request, so the delete can finish even though
    // requestCancel is called right after it.
    device.script (datatype::kDeleteProject, { { 3 } });
    manager->requestDeleteProject (5);
    manager->requestCancel();
    // requestCancel, called while only this delete is running, does not stop it from ending with
    // 174.
    ASSERT_TRUE (waitForEvent ("first:deleteProject(174)"));
}

TEST_F (RequestTest, ListenerThatFailsTheLivenessCheckIsRefused)
{
    TempFolder logFolder;
    // The log goes to a temporary file only for this call and is reset to the empty file straight
    // after.
    infra::LogTestHooks::setLogFile (logFolder / "log.txt");
    manager->addListener (nullptr);
    infra::LogTestHooks::setLogFile ({});
    // The refusal shows up as this debug message.
    EXPECT_TRUE (debug.contains ("HidSequenceManager::addListener - QVT_EXISTS (new_listener)"));
}
} // namespace

namespace quillby::test
{
// The device answers "working", then starts a block of its own that it never finishes (the
// engine, receiving, refuses the "go on") and goes away. The "go on" could not be taken
// because the device is gone: the disconnection ends the edit, not a failure of the device.
TEST_F (RequestTest, AnEditWhoseGoOnTheGoneDeviceCannotTakeEndsWithTheDisconnection)
{
    // A single "working" answer at 50 percent, after which the device goes away.
    device.script (datatype::kRenameProject, { { 1, 50 } });
    auto* const devicePeer = peer.get();
    // Makes the injected start and the close happen only once, even if a second verdict packet
    // passes the filter.
    std::atomic<bool> cut { false };
    peer->setPacketFilter ([devicePeer, &cut] (Direction d, hidpacket::Packet& p) {
        // The computer's verdict on the "working" answer: the answer has arrived whole.
        if (d == Direction::fromComputer && p[0] == hidpacket::kPacketComplete && p[1] == datatype::kRenameProject
            && ! cut.exchange (true))
        {
            hidpacket::Packet start {};
            // A start packet for a block of another data type, so the engine is busy receiving and
            // refuses the go-on.
            hidpacket::setStart (start.data(), datatype::kImportProjectData, 100, 0);
            devicePeer->sendRawPacket (start);
            devicePeer->closeConnection();
        }
        return PacketAction::pass;
    });
    manager->requestRenameProject (2, "GONE");
    ASSERT_TRUE (waitForEvent ("first:connectionChanged", 2)) << events.all().joinIntoString (" ");
    // The current data type has to reach kNone through the disconnection alone.
    EXPECT_TRUE (pumpUntil ([this] { return manager->getRequestor().getCurrentDataType() == datatype::kNone; }));
    // No result code may reach either listener for the rename.
    EXPECT_FALSE (events.all().joinIntoString (" ").contains ("renameProject(")) << events.all().joinIntoString (" ");
    // Only the request block reached the device, so no go-on was sent.
    EXPECT_TRUE (blocksOfType (datatype::kRenameProject).size() == 1) << "no go-on reached the device";
}
} // namespace quillby::test
