// Whole blocks through the engine and the device-side peer over the real socket.
#include "EngineFixture.h"

#include "protocol/Crc16Xmodem.h"

using namespace quillby::test;
using Direction = quillby::sim::DevicePeer::Direction;
using SendResult = quillby::sim::DevicePeer::SendResult;

namespace
{
// Bounds the 1 MiB case, whose 1029 data packets each wait for an answer.
constexpr int kBigTransferLimitMs = 120000;

// The parameter is the block size in bytes; see the instantiation below.
class EngineTransferTest : public VirtualDeviceFixture, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P (EngineTransferTest, BlockTravelsToTheDeviceByteExact)
{
    connectEngine();
    const auto bytes = patternBytes (GetParam());
    ASSERT_TRUE (engine->send (0x05, toBlock (bytes)));

    ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.sends().size() == 1; }, kBigTransferLimitMs));
    EXPECT_EQ (engineRecorder.sends()[0], HidDeviceManager::kResultSuccess);
    // Progress is checked after the result arrives, when the last packet has been counted.
    EXPECT_DOUBLE_EQ (engine->getSendProgress(), 1.0);
    // The device gives its verdict before it hands the block on: the engine can hear the
    // verdict before the peer's recorder has the block.
    ASSERT_TRUE (waitUntil ([this] { return peerRecorder.received().size() == 1; }));
    const auto received = peerRecorder.received();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].dataType, 0x05);
    EXPECT_TRUE (received[0].bytes == bytes);
}

TEST_P (EngineTransferTest, BlockTravelsFromTheDeviceByteExact)
{
    connectEngine();
    const auto bytes = patternBytes (GetParam(), 11);
    // For the empty block the engine never answers the start, so the peer needs its own timeout in
    // order to report noAnswer.
    peer->setAnswerTimeoutMs (kTestAnswerWaitMs);
    peer->sendBlock (0x53, bytes);

    ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.receives().size() == 1; }, kBigTransferLimitMs));
    const auto r = engineRecorder.receives()[0];
    if (bytes.empty())
    {
        // The device cannot send an empty block: a start packet with length 0 is refused unanswered.
        EXPECT_EQ (r.result, HidDeviceManager::kResultRecvStartError);
        ASSERT_TRUE (waitUntil ([this] { return peerRecorder.sendResults().size() == 1; }));
        EXPECT_EQ (peerRecorder.sendResults()[0], SendResult::noAnswer);
        return;
    }
    EXPECT_EQ (r.result, HidDeviceManager::kResultSuccess);
    EXPECT_EQ (r.dataType, 0x53);
    EXPECT_TRUE (r.bytes == bytes);
    ASSERT_TRUE (waitUntil ([this] { return peerRecorder.sendResults().size() == 1; }));
    EXPECT_EQ (peerRecorder.sendResults()[0], SendResult::delivered);
    EXPECT_DOUBLE_EQ (engine->getRecvProgress(), 1.0);
}

// 0 is the empty block, 1 a single byte, 1020 exactly one full data packet, and 2041 = 1020 + 1020
// + 1, one byte into a third packet. 1048576 = 1028 × 1020 + 16 takes 1029 packets.
INSTANTIATE_TEST_SUITE_P (Sizes, EngineTransferTest, ::testing::Values (0u, 1u, 1020u, 2041u, 1048576u));

class EnginePacketLayoutTest : public VirtualDeviceFixture
{
};

TEST_F (EnginePacketLayoutTest, BlockOf2041BytesTakesThreeDataPackets)
{
    connectEngine();
    const auto bytes = patternBytes (2041);
    ASSERT_TRUE (engine->send (0x01, toBlock (bytes)));
    ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.sends().size() == 1; }));

    const auto out = log.packets (Direction::fromComputer);
    // One start packet and three data packets, with payload offsets 0, 1020 and 2040.
    ASSERT_EQ (out.size(), 4u);
    EXPECT_EQ (hidpacket::command (out[0].data()), hidpacket::kPacketStart);
    EXPECT_EQ (hidpacket::dataType (out[0].data()), 0x01);
    EXPECT_EQ (hidpacket::blockNumber (out[0].data()), 0);
    EXPECT_EQ (hidpacket::totalLength (out[0].data()), 2041u);
    EXPECT_EQ (hidpacket::crc (out[0].data()), crc16Xmodem (bytes.data(), bytes.size()));
    const std::size_t sizes[] = { 1020, 1020, 1 };
    std::size_t offset = 0;
    for (int k = 1; k <= 3; ++k)
    {
        const auto* p = out[static_cast<std::size_t> (k)].data();
        EXPECT_EQ (hidpacket::command (p), hidpacket::kPacketData);
        EXPECT_EQ (hidpacket::blockNumber (p), k);
        const auto n = sizes[k - 1];
        EXPECT_TRUE (std::equal (bytes.begin() + static_cast<long> (offset), bytes.begin() + static_cast<long> (offset + n), p + 4));
        // The payload ends at byte 4 + n, and everything after it up to byte 1024 must be zero,
        // including the 1019 bytes after the last single byte.
        EXPECT_TRUE (std::all_of (p + 4 + n, p + 1024, [] (std::uint8_t b) { return b == 0; })) << "rest of packet " << k;
        offset += n;
    }
    // Each data packet is acknowledged except the last, which is answered with the completion
    // instead.
    EXPECT_EQ (log.commands (Direction::toComputer), (std::vector<std::uint8_t> { 0xA8, 0xA9, 0xA9, 0xAE }));
}

TEST_F (EnginePacketLayoutTest, EmptyBlockSendsOneEmptyDataPacket)
{
    connectEngine();
    ASSERT_TRUE (engine->send (0x00, {}));
    ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.sends().size() == 1; }));
    EXPECT_EQ (engineRecorder.sends()[0], HidDeviceManager::kResultSuccess);

    const auto out = log.packets (Direction::fromComputer);
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (hidpacket::totalLength (out[0].data()), 0u);
    // The CRC over no bytes is 0, the initial value of CRC-16/XMODEM.
    EXPECT_EQ (hidpacket::crc (out[0].data()), 0);
    EXPECT_EQ (hidpacket::command (out[1].data()), hidpacket::kPacketData);
    // Even an empty block sends one data packet, numbered 1 like any first packet.
    EXPECT_EQ (hidpacket::blockNumber (out[1].data()), 1);
}

TEST_F (EnginePacketLayoutTest, DeviceMayAnswerRightAfterTheVerdict)
{
    // The device starts its answer the moment it has sent 0xAE, as a request's answer does.
    struct Echo : PeerRecorder
    {
        quillby::sim::DevicePeer* peer = nullptr;
        // Runs on the peer's side. It records the block, then sends a one-byte block of the same
        // type straight away, from inside the callback.
        void blockReceived (std::uint8_t type, const std::vector<std::uint8_t>& bytes) override
        {
            PeerRecorder::blockReceived (type, bytes);
            peer->sendBlock (type, { 3 });
        }
    } echo;
    echo.peer = peer.get();
    peer->setListener (&echo);
    // Declared after 'echo', so it is destroyed first: the peer stops before 'echo', which its
    // callbacks use, goes away.
    struct StopPeerFirst
    {
        quillby::sim::DevicePeer& p;
        ~StopPeerFirst() { p.stop(); } // no callback may reach 'echo' after this scope
    } guard { *peer };
    connectEngine();

    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE (engine->send (0x01, toBlock ({ 0x00, static_cast<std::uint8_t> (i) })));
        // Each round needs both the echoed receive and the send's own result before it sends
        // again, so rounds never overlap.
        ASSERT_TRUE (pumpUntil ([&] { return engineRecorder.receives().size() == static_cast<std::size_t> (i + 1); }));
        ASSERT_TRUE (waitUntil ([&] { return engineRecorder.sends().size() == static_cast<std::size_t> (i + 1); }));
    }
    for (auto& r : engineRecorder.receives())
        EXPECT_EQ (r.result, HidDeviceManager::kResultSuccess);
}
} // namespace
