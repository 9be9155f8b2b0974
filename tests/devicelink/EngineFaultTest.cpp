// The engine's failure paths, provoked through the device-side peer's fault hooks.
#include "EngineFixture.h"

#include "protocol/Crc16Xmodem.h"

using namespace quillby::test;
using Direction = quillby::sim::DevicePeer::Direction;
using PacketAction = quillby::sim::DevicePeer::PacketAction;
using SendResult = quillby::sim::DevicePeer::SendResult;

namespace
{
// Forges raw packets and rewrites or drops the device's answers through the peer's filter. The
// wait helpers return kResultCancel when nothing was reported in time, a value no test here
// expects, so a missing report fails on the comparison instead of reading from an empty list.
class EngineFaultTest : public VirtualDeviceFixture
{
protected:
    // Only the header: the block's length and its CRC-16/XMODEM, computed over the whole block.
    // The bytes themselves travel in data packets built by dataPacket.
    hidpacket::Packet startPacket (std::uint8_t type, const std::vector<std::uint8_t>& bytes)
    {
        hidpacket::Packet p {};
        hidpacket::setStart (p.data(), type, static_cast<std::uint32_t> (bytes.size()), crc16Xmodem (bytes.data(), bytes.size()));
        return p;
    }
    // The payload starts at byte 4, after the header; the rest of the packet stays zero from the
    // value-initialised array. The tests keep payloads within one packet, at most 1020 bytes.
    hidpacket::Packet dataPacket (std::uint8_t type, std::uint16_t block, const std::vector<std::uint8_t>& bytes)
    {
        hidpacket::Packet p {};
        hidpacket::setHeader (p.data(), hidpacket::kPacketData, type, block);
        std::copy (bytes.begin(), bytes.end(), p.begin() + 4);
        return p;
    }
    /** Replaces the command of the device's n-th answer of the given kind. */
    void rewriteAnswer (std::uint8_t from, std::uint8_t to)
    {
        // The filter changes every device-to-computer packet whose first byte is 'from', not just
        // one, and it stays installed for the rest of the test unless replaced.
        peer->setPacketFilter ([from, to] (Direction d, hidpacket::Packet& p) {
            if (d == Direction::toComputer && p[0] == from)
                p[0] = to;
            return PacketAction::pass;
        });
    }
    HidDeviceManager::eResult waitForSendResult()
    {
        EXPECT_TRUE (pumpUntil ([this] { return ! engineRecorder.sends().empty(); }));
        return engineRecorder.sends().empty() ? HidDeviceManager::kResultCancel : engineRecorder.sends().back();
    }
    /** The engine's answers as the peer saw them, once 'count' have arrived: the engine
        reports a receive right after writing its last answer, before the peer reads it. */
    std::vector<std::uint8_t> answersSeenByPeer (std::size_t count)
    {
        EXPECT_TRUE (pumpUntil ([&] { return log.commands (Direction::fromComputer).size() >= count; }));
        return log.commands (Direction::fromComputer);
    }
    HidDeviceManager::eResult waitForRecvResult()
    {
        EXPECT_TRUE (pumpUntil ([this] { return ! engineRecorder.receives().empty(); }));
        return engineRecorder.receives().empty() ? HidDeviceManager::kResultCancel : engineRecorder.receives().back().result;
    }
};

TEST_F (EngineFaultTest, StartPacketWithLengthZeroIsRefusedWithoutAnswer)
{
    // The engine never answers a start of length zero, so the peer must give up waiting on its
    // own. Without this the peer would wait for an answer that never comes.
    peer->setAnswerTimeoutMs (kTestAnswerWaitMs);
    connectEngine();
    peer->sendBlock (0x03, {});
    EXPECT_EQ (waitForRecvResult(), HidDeviceManager::kResultRecvStartError);
    EXPECT_TRUE (debug.contains ("TRACE RECV : 0xA0 Recv Error"));

    // A transfer afterwards still works, and nothing answered the refused start.
    peer->sendBlock (0x03, { 1, 2, 3 });
    ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.receives().size() == 2; }));
    EXPECT_EQ (engineRecorder.receives()[1].result, HidDeviceManager::kResultSuccess);
    // Two answers in all, the start acknowledgement and the final answer of the second transfer:
    // the refused start got none.
    EXPECT_EQ (answersSeenByPeer (2), (std::vector<std::uint8_t> { 0xA8, 0xAE }));
}

TEST_F (EngineFaultTest, DataPacketWithBlockZeroIsNotTaken)
{
    connectEngine();
    const std::vector<std::uint8_t> bytes { 10, 20, 30 };
    peer->sendRawPacket (startPacket (0x53, bytes));
    ASSERT_TRUE (pumpUntil ([this] { return log.commands (Direction::fromComputer).size() == 1; }));
    // The packet numbered 0 carries wrong bytes. The result is the original bytes only if the
    // engine skipped it and took block 1, which is what the next two checks show.
    peer->sendRawPacket (dataPacket (0x53, 0, { 99, 99, 99 }));
    peer->sendRawPacket (dataPacket (0x53, 1, bytes));

    EXPECT_EQ (waitForRecvResult(), HidDeviceManager::kResultSuccess);
    EXPECT_TRUE (engineRecorder.receives()[0].bytes == bytes);
    // No answer went to block 0. Block 1 is the only data packet, so its answer is the completion,
    // not a data acknowledgement.
    EXPECT_EQ (answersSeenByPeer (2), (std::vector<std::uint8_t> { 0xA8, 0xAE }));
}

TEST_F (EngineFaultTest, DataPacketsThatNeverComeEndTheReceiveAfterFiveTries)
{
    connectEngine();
    // The start announces two bytes, so the engine then waits for block 1. Nothing usable ever
    // follows, and the remaining tries pass with no packet arriving at all.
    peer->sendRawPacket (startPacket (0x53, { 1, 2 }));
    ASSERT_TRUE (pumpUntil ([this] { return log.commands (Direction::fromComputer).size() == 1; }));
    peer->sendRawPacket (dataPacket (0x53, 0, { 1, 2 })); // not a data packet it can take: one try
    EXPECT_EQ (waitForRecvResult(), HidDeviceManager::kResultRecvRetryError);
    EXPECT_TRUE (debug.contains ("TRACE RECV : 0xA1 Recv Retry Error"));
}

TEST_F (EngineFaultTest, DeviceErrorAnswerEndsTheSend)
{
    // The first data acknowledgement for the 3000-byte block already comes back as an error, which
    // ends the send at once, with no retry.
    rewriteAnswer (hidpacket::kPacketDataAck, hidpacket::kPacketError);
    connectEngine();
    ASSERT_TRUE (engine->send (0x05, toBlock (patternBytes (3000))));
    EXPECT_EQ (waitForSendResult(), HidDeviceManager::kResultDeviceError);
    EXPECT_TRUE (debug.contains ("TRACE SEND : 0xAF Recv Error"));
    EXPECT_TRUE (debug.contains ("TRACE SEND : Final Error"));
}

TEST_F (EngineFaultTest, WrongAnswersToTheLastPacketEndTheSendAfterFiveTries)
{
    // A 100-byte block fits one data packet, whose answer must be the completion. Each try is
    // answered with a data acknowledgement instead, until the five tries are used up.
    rewriteAnswer (hidpacket::kPacketComplete, hidpacket::kPacketDataAck);
    connectEngine();
    ASSERT_TRUE (engine->send (0x05, toBlock (patternBytes (100))));
    EXPECT_EQ (waitForSendResult(), HidDeviceManager::kResultSendRetryError);
}

TEST_F (EngineFaultTest, MissingStartAcknowledgementEndsTheSend)
{
    // Every start acknowledgement is thrown away, so the engine waits out its tries for it.
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        return d == Direction::toComputer && p[0] == hidpacket::kPacketStartAck ? PacketAction::drop : PacketAction::pass;
    });
    connectEngine();
    ASSERT_TRUE (engine->send (0x05, toBlock ({ 1 })));
    EXPECT_EQ (waitForSendResult(), HidDeviceManager::kResultStartAckError);
    EXPECT_TRUE (debug.contains ("TRACE SEND : 0xA8 Recv Error"));
}

TEST_F (EngineFaultTest, CrcMismatchIsAnsweredWithErrorAndReported)
{
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        // Changes byte 8 of the device's start header, so the start announces a CRC the data does
        // not match. The data itself arrives intact.
        if (d == Direction::toComputer && p[0] == hidpacket::kPacketStart)
            p[8] ^= 0x5A;
        return PacketAction::pass;
    });
    connectEngine();
    peer->sendBlock (0x03, patternBytes (1500));
    EXPECT_EQ (waitForRecvResult(), HidDeviceManager::kResultRecvCrcError);
    EXPECT_TRUE (debug.contains ("TRACE RECV : 0xA1 Recv Crc Error"));
    // 1500 bytes take two data packets (1020 + 480). The first is acknowledged, and the last is
    // answered with an error where the completion would be, which the peer then reports as
    // rejected.
    EXPECT_EQ (answersSeenByPeer (3), (std::vector<std::uint8_t> { 0xA8, 0xA9, 0xAF }));
    ASSERT_TRUE (waitUntil ([this] { return ! peerRecorder.sendResults().empty(); }));
    EXPECT_EQ (peerRecorder.sendResults()[0], SendResult::rejected);
}

TEST_F (EngineFaultTest, BusyEngineRefusesASecondSendAndDropsTheOtherDirection)
{
    // The device never acknowledges the start, so the send stays busy until its tries run out.
    peer->setPacketFilter ([] (Direction d, hidpacket::Packet& p) {
        return d == Direction::toComputer && p[0] == hidpacket::kPacketStartAck ? PacketAction::drop : PacketAction::pass;
    });
    // A long enough wait for the start acknowledgement keeps the first send busy while the second
    // send and the device's start are tried against it.
    useAnswerWaitMs (600);
    connectEngine();
    ASSERT_TRUE (engine->send (0x05, toBlock ({ 1, 2 })));
    ASSERT_TRUE (pumpUntil ([this] { return log.commands (Direction::fromComputer).size() == 1; }));

    // Refused at once, with the send state in the trace, while the first send is still waiting.
    EXPECT_FALSE (engine->send (0x01, toBlock ({ 0, 1 })));
    EXPECT_TRUE (debug.contains ("Send Status(kStartDataSending(2)) != kDoNothing"));

    // A start from the device while the engine is sending is dropped: no receive is reported, and
    // the first send still ends with its own error.
    peer->sendRawPacket (startPacket (0x03, { 1 }));
    EXPECT_TRUE (waitUntil ([this] { return debug.contains ("Send Thread State Err(Cmd:0xa0 / SendThreadStatus:2)"); }));

    EXPECT_EQ (waitForSendResult(), HidDeviceManager::kResultStartAckError);
    EXPECT_TRUE (engineRecorder.receives().empty());
    EXPECT_EQ (engineRecorder.sends().size(), 1u);
}

TEST_F (EngineFaultTest, AnswerPacketsAreDroppedWhileReceiving)
{
    connectEngine();
    const auto bytes = patternBytes (1500);
    peer->sendRawPacket (startPacket (0x53, bytes));
    ASSERT_TRUE (pumpUntil ([this] { return log.commands (Direction::fromComputer).size() == 1; }));

    hidpacket::Packet stray {};
    // A data acknowledgement, an answer the device has no reason to send while the engine is the
    // receiver.
    hidpacket::setHeader (stray.data(), hidpacket::kPacketDataAck, 0x01, 1);
    peer->sendRawPacket (stray);
    EXPECT_TRUE (waitUntil ([this] { return debug.contains ("Send Thread State Err(Cmd:0xa9 / RecvThreadStatus:1)"); }));

    // The receive goes on undisturbed.
    peer->sendRawPacket (dataPacket (0x53, 1, std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + 1020)));
    ASSERT_TRUE (pumpUntil ([this] { return log.commands (Direction::fromComputer).size() == 2; }));
    peer->sendRawPacket (dataPacket (0x53, 2, std::vector<std::uint8_t> (bytes.begin() + 1020, bytes.end())));
    EXPECT_EQ (waitForRecvResult(), HidDeviceManager::kResultSuccess);
    EXPECT_TRUE (engineRecorder.receives()[0].bytes == bytes);
    EXPECT_TRUE (engineRecorder.sends().empty());
}

TEST_F (EngineFaultTest, SendWithoutDeviceIsRefused)
{
    // Without a running peer there is no device. The first send fails on the missing listener;
    // once the listener is set, the second fails on the missing input. Checking the two in this
    // order shows that the listener is checked first.
    peer->stop();
    engine = HidDeviceManager::getInstance();
    EXPECT_FALSE (engine->send (0x00, {}));
    EXPECT_TRUE (debug.contains ("m_pListener == nullptr"));
    engine->setListener (&engineRecorder);
    EXPECT_FALSE (engine->send (0x00, {}));
    EXPECT_TRUE (debug.contains ("m_pHidInput == nullptr"));
}

// A transfer the device can no longer answer ends with the disconnection, not after its
// tries: the answer wait here is far longer than the test may take. It reports nothing
// (the disconnection ends the request), and the next device is not refused as busy.
TEST_F (EngineFaultTest, DeviceThatGoesAwayMidTransferEndsItAtOnceAndReconnectionWorks)
{
    struct Case
    {
        const char* name;
        Direction cutDirection; // the direction whose third data packet closes the connection
    };
    const Case cases[] = { { "send", Direction::fromComputer }, { "receive", Direction::toComputer } };

    // Ten minutes: only the disconnection can end the cut transfer while the test runs, so a
    // result reached by tries would fail the pump below.
    useAnswerWaitMs (600000);
    int connections = 1;
    connectEngine();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::atomic<int> dataPackets { 0 };
        // The count restarts for each case. 10000 bytes take ten data packets, so closing on the
        // third cuts the transfer halfway.
        peer->setPacketFilter ([&dataPackets, cut = c.cutDirection] (Direction d, hidpacket::Packet& p) {
            if (d == cut && p[0] == hidpacket::kPacketData && ++dataPackets == 3)
                return PacketAction::closeConnection;
            return PacketAction::pass;
        });
        // The baseline is taken before the transfer starts, so the pump waits for exactly one new
        // disconnection.
        const int disconnects = engineRecorder.disconnects.load();
        if (c.cutDirection == Direction::fromComputer)
            ASSERT_TRUE (engine->send (0x05, toBlock (patternBytes (10000))));
        else
            peer->sendBlock (0x86, patternBytes (10000));

        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.disconnects.load() == disconnects + 1; }));
        EXPECT_TRUE (engine->isIdleForTesting());

        // The peer accepts the next connection: a new device that works both ways.
        peer->setPacketFilter ({});
        // Connections are counted across both cases: 2 after the first cut, 3 after the second.
        ++connections;
        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.connects.load() == connections && peer->isConnected(); }));
        const auto bytes = patternBytes (5000, 3);
        const auto sendsBefore = engineRecorder.sends().size();
        const auto blocksBefore = peerRecorder.received().size();
        ASSERT_TRUE (engine->send (0x05, toBlock (bytes)));
        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.sends().size() == sendsBefore + 1; }));
        EXPECT_EQ (engineRecorder.sends().back(), HidDeviceManager::kResultSuccess);
        // The device gives its verdict before it hands the block on.
        ASSERT_TRUE (waitUntil ([&] { return peerRecorder.received().size() == blocksBefore + 1; }));
        EXPECT_TRUE (peerRecorder.received().back().bytes == bytes);
        const auto receivesBefore = engineRecorder.receives().size();
        peer->sendBlock (0x86, bytes);
        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.receives().size() == receivesBefore + 1; }));
        EXPECT_EQ (engineRecorder.receives().back().result, HidDeviceManager::kResultSuccess);
        EXPECT_TRUE (engineRecorder.receives().back().bytes == bytes);

        // Only the transfers on the working device were reported.
        for (auto r : engineRecorder.sends())
            EXPECT_EQ (r, HidDeviceManager::kResultSuccess);
        for (auto& r : engineRecorder.receives())
            EXPECT_EQ (r.result, HidDeviceManager::kResultSuccess);
    }
}
} // namespace

namespace
{
// Giving up a transfer wakes the send thread even when it has nothing to do; a block
// handed over just as it wakes must still be written, not taken for nothing and dropped.
TEST_F (EngineFaultTest, ABlockHandedOverAsTheIdleSendThreadWakesIsWritten)
{
    connectEngine();
    // Many rounds, because the handover has to land in the short moment the woken thread looks for
    // work.
    constexpr std::size_t kRounds = 2000;
    for (std::size_t round = 1; round <= kRounds; ++round)
    {
        engine->abandonTransfers();
        ASSERT_TRUE (engine->send (0x05, toBlock ({ 1, 2 })));
        // Each round waits for its own result. A block dropped in any round stalls here, and the
        // failure names that round.
        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.sends().size() == round; })) << "round " << round;
    }
}
} // namespace
