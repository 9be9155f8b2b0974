// Each fault, switched on through the in-process API or parsed from the command line,
// shows on the wire.
#include "SimFixture.h"

#include "SimCommandLine.h"

#include <chrono>

namespace quillby::test
{
using sim::AnswerLength;
using sim::FaultSettings;

class SimFaultTest : public SimFixture
{
protected:
    // Faults given here are in force from the very first request. The tests below also change them
    // on the running device.
    void start (FaultSettings faults = {})
    {
        startDevice (std::move (faults));
        connectEngine();
    }
};

TEST_F (SimFaultTest, BusyAndRefusalAnswerTheNextRequestsThenWearOff)
{
    FaultSettings faults;
    faults.busyRequests = 2;
    start (faults);
    // Busy answers {2} to the next two requests whatever their type, and the third request is
    // answered normally.
    EXPECT_EQ (exchange (0x00, {}), (Bytes { 2 }));
    EXPECT_EQ (exchange (0x01, { 0, 0 }), (Bytes { 2 }));
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));

    device->faults().setRefusedRequests (1);
    EXPECT_EQ (exchange (0x01, { 0, 0 }), (Bytes { 0 }));
    // After the single refusal, the delete of project 0 starts its steps at 33 percent.
    EXPECT_EQ (exchange (0x01, { 0, 0 }), (Bytes { 1, 33 }));
    // The continue is answered with the next step and not refused, because continues do not use up
    // refusals.
    EXPECT_EQ (exchange (0x01, { 0x01 }), (Bytes { 1, 66 })) << "a running exchange is not a new request";
}

TEST_F (SimFaultTest, NoRoomAnswersBothExportQueriesWithZero)
{
    start();
    // With no room, both export queries answer 0 even though the capacity has room.
    device->faults().setNoRoom (true);
    EXPECT_EQ (exchange (0x04, { 0, 1 }), (Bytes { 0 }));
    EXPECT_EQ (exchange (0x54, { 0, 0 }), (Bytes { 0 }));
    device->faults().setNoRoom (false);
    EXPECT_EQ (exchange (0x54, { 0, 0 }), (Bytes { 1 }));
}

TEST_F (SimFaultTest, CrcErrorsFailTheNextTransfersToTheComputer)
{
    start();
    device->faults().setCrcErrors (2);
    for (int i = 0; i < 2; ++i)
    {
        const auto seen = computer.receives().size();
        ASSERT_EQ (sendBlock (0x30, {}), HidDeviceManager::kResultSuccess);
        ASSERT_TRUE (pumpUntil ([&] { return computer.receives().size() > seen; }));
        // Each of the two transfers to the computer ends with a receive CRC error and no answer
        // data.
        EXPECT_EQ (computer.receives()[seen].result, HidDeviceManager::kResultRecvCrcError);
    }
    // Both CRC errors have been used up, so the third request is answered normally.
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
    EXPECT_EQ (deviceLog.count ("rejected by the computer"), 2);
}

TEST_F (SimFaultTest, SilenceAfterPacketsLeavesTheComputerWithoutAnswers)
{
    start();
    // The start packet and its acknowledgement travel; the data packet finds no answer.
    device->faults().setSilenceAfterPackets (2);
    EXPECT_EQ (sendBlock (0x30, {}), HidDeviceManager::kResultSendRetryError);
    EXPECT_EQ (deviceLog.count ("falling silent"), 1);

    // An unplug ends the silence.
    device->disconnect();
    // The silence lasts until the reconnection, which is the computer's second connect.
    ASSERT_TRUE (pumpUntil ([&] { return computer.connects.load() == 2 && device->isConnected(); }));
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
}

TEST_F (SimFaultTest, DisconnectAfterPacketsUnplugsTheDevice)
{
    start();
    device->faults().setDisconnectAfterPackets (0);
    // startSending is used because the unplug at the first packet leaves the transfer with no
    // result to wait for.
    ASSERT_TRUE (startSending (0x30, {})); // ends with the unplug, without a result
    ASSERT_TRUE (pumpUntil ([&] { return computer.disconnects.load() == 1; }));
    ASSERT_TRUE (pumpUntil ([&] { return computer.connects.load() == 2 && device->isConnected(); }));
    // The fault fires once, so the request after the reconnection is answered.
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 })) << "once only";
}

TEST_F (SimFaultTest, ARequestWhoseVerdictWasCutOffIsNotAnsweredOnTheNextConnection)
{
    start();
    // Start, start acknowledgement, data: the connection closes with the verdict, the fourth packet.
    device->faults().setDisconnectAfterPackets (3);
    ASSERT_TRUE (startSending (0x30, {}));
    ASSERT_TRUE (pumpUntil ([&] { return computer.disconnects.load() == 1; }));
    ASSERT_TRUE (pumpUntil ([&] { return computer.connects.load() == 2 && device->isConnected(); }));
    // After the reconnection another request is answered, so any late answer to 0x30 would have
    // arrived among these receives.
    ASSERT_TRUE (exchange (0x50, {}));
    for (const auto& r : computer.receives())
        EXPECT_NE (r.dataType, 0x30) << "an answer to a request of the closed connection";
}

TEST_F (SimFaultTest, DelayHoldsBackEveryPacketToTheComputer)
{
    start();
    constexpr int kDelayMs = 150;
    device->faults().setPacketDelayMs (kDelayMs);
    // The delay applies to each packet, so the exchange's duration is the measure.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // 0xA8 and 0xAE for the request, then 0xA0 and one 0xA1 for the answer: at least four delays.
    EXPECT_GE (elapsed, std::chrono::milliseconds (4 * kDelayMs));
}

TEST_F (SimFaultTest, PatternVersionShowsInPatternsAndTheExportQuery)
{
    start();
    struct Case
    {
        std::uint16_t version;
        std::uint8_t queryAnswer;
    };
    for (const auto c : { Case { sim::kOldPatternVersion, 2 }, Case { sim::kNewPatternVersion, 3 }, Case { sim::kCurrentPatternVersion, 1 } })
    {
        device->faults().setPatternVersion (c.version);
        const auto block = exchange (0x31, {});
        ASSERT_TRUE (block);
        ASSERT_EQ (block->size(), 3100u);
        // The chosen version appears little-endian in the first two bytes of the pattern block.
        EXPECT_EQ ((*block)[0] | ((*block)[1] << 8), c.version);
        // The pattern export query answers 2 for the old version, 3 for the new one and 1 for the
        // current one.
        EXPECT_EQ (exchange (0x32, { 0 }), (Bytes { c.queryAnswer }));
    }
}

TEST_F (SimFaultTest, MalformedAnswersAreOneByteShortOrLong)
{
    start();
    struct Case
    {
        std::uint8_t type;
        Bytes request;
        AnswerLength shape;
        std::size_t expected;
    };
    // The normal sizes are 185 for the project list, 2 for pattern info, 3100 for a pattern block
    // and 1 for the export query; each case adds or removes one byte.
    const Case cases[] = {
        { 0x00, {}, AnswerLength::oneShort, 5 + 36 * 5 - 1 },
        { 0x00, {}, AnswerLength::oneLong, 5 + 36 * 5 + 1 },
        { 0x30, {}, AnswerLength::oneLong, 3 },
        { 0x31, {}, AnswerLength::oneShort, 3099 },
        { 0x54, { 0, 0 }, AnswerLength::oneLong, 2 },
    };
    for (const auto& c : cases)
    {
        device->faults().setMalformedAnswer (c.type, c.shape);
        const auto answer = exchange (c.type, c.request);
        ASSERT_TRUE (answer);
        EXPECT_EQ (answer->size(), c.expected) << "type " << (int) c.type;
        // The shape is set back to exact so that each case has only its own fault.
        device->faults().setMalformedAnswer (c.type, AnswerLength::exact);
    }
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
}

TEST (SimCommandLineTest, EveryFaultFlagParses)
{
    // --malformed takes a type and a shape, and the type may be hex or decimal: "49:long" sets
    // type 0x31, since 49 = 0x31.
    const auto parsed = sim::SimCommandLine::parse ({ "--socket", "/tmp/x.sock", "--state", "/tmp/state", "--busy", "3", "--refuse", "2",
                                                      "--no-room", "--crc-errors", "4", "--silence-after", "10", "--disconnect-after", "20",
                                                      "--delay-ms", "5", "--pattern-version", "old", "--malformed", "0x00:short",
                                                      "--malformed", "49:long" });
    ASSERT_EQ (parsed.error, "");
    const auto& f = parsed.options.faults;
    EXPECT_EQ (parsed.options.socketPath, "/tmp/x.sock");
    EXPECT_EQ (parsed.options.stateFolder.getFullPathName(), "/tmp/state");
    EXPECT_EQ (f.busyRequests, 3);
    EXPECT_EQ (f.refusedRequests, 2);
    EXPECT_TRUE (f.noRoom);
    EXPECT_EQ (f.crcErrors, 4);
    EXPECT_EQ (f.silenceAfterPackets, 10);
    EXPECT_EQ (f.disconnectAfterPackets, 20);
    EXPECT_EQ (f.packetDelayMs, 5);
    EXPECT_EQ (f.patternVersion, sim::kOldPatternVersion);
    EXPECT_EQ (f.malformedAnswers.at (0x00), AnswerLength::oneShort);
    EXPECT_EQ (f.malformedAnswers.at (0x31), AnswerLength::oneLong);
    EXPECT_EQ (sim::SimCommandLine::parse ({ "--pattern-version", "new" }).options.faults.patternVersion, sim::kNewPatternVersion);
}

TEST (SimCommandLineTest, BadArgumentsAreNamedAndDefaultsFillTheRest)
{
    // Each of these is an error: a missing value, a non-numeric value, an unknown flag, a type
    // without a shape, an unknown shape and an unknown pattern version.
    for (const auto& args : std::vector<std::vector<std::string>> { { "--busy" }, { "--busy", "many" }, { "--frobnicate" },
                                                                    { "--malformed", "0x00" }, { "--malformed", "0x00:wide" },
                                                                    { "--pattern-version", "9" } })
        EXPECT_NE (sim::SimCommandLine::parse (args).error, "") << args[0];

    // With no arguments, the socket path and the state folder take the device's defaults.
    const auto defaults = sim::SimCommandLine::parse ({});
    EXPECT_EQ (defaults.options.socketPath, sim::SimDevice::defaultSocketPath());
    EXPECT_EQ (defaults.options.stateFolder, sim::SimDevice::defaultStateFolder());
    EXPECT_TRUE (sim::SimCommandLine::parse ({ "--help" }).showHelp);
}
} // namespace quillby::test
