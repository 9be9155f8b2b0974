#pragma once
// The transfer engine connected to the device-side peer over a real socket.
// Tears down in the application's shut-down order: engine stopped, then deleted.
#include <gtest/gtest.h>

#include "DebugCapture.h"
#include "DeviceSocketSettings.h"
#include "EngineRecorder.h"
#include "TestSupport.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "devicelink/engine/HidTransferThread.h"
#include "devicelink/hid/VirtualDeviceTransport.h"
#include "peer/DevicePeer.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace quillby::test
{
/** Records what the peer receives and how its own blocks end. */
class PeerRecorder : public quillby::sim::DevicePeer::Listener
{
public:
    struct Block
    {
        std::uint8_t dataType;
        std::vector<std::uint8_t> bytes;
    };

    void blockReceived (std::uint8_t dataType, const std::vector<std::uint8_t>& bytes) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        blocks.push_back ({ dataType, bytes });
    }
    void blockSent (std::uint8_t, quillby::sim::DevicePeer::SendResult result) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sent.push_back (result);
    }

    std::vector<Block> received() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return blocks;
    }
    std::vector<quillby::sim::DevicePeer::SendResult> sendResults() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return sent;
    }

private:
    mutable std::mutex lock;
    std::vector<Block> blocks;
    std::vector<quillby::sim::DevicePeer::SendResult> sent;
};

/** A packet log of what travelled, filled by the peer's observer. */
class PacketLog
{
public:
    using Direction = quillby::sim::DevicePeer::Direction;
    void add (Direction d, const hidpacket::Packet& p)
    {
        const std::lock_guard<std::mutex> guard (lock);
        entries.emplace_back (d, p);
    }
    std::vector<hidpacket::Packet> packets (Direction d) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::vector<hidpacket::Packet> result;
        for (auto& [dir, p] : entries)
            if (dir == d)
                result.push_back (p);
        return result;
    }
    std::vector<std::uint8_t> commands (Direction d) const
    {
        std::vector<std::uint8_t> result;
        for (auto& p : packets (d))
            result.push_back (p[0]);
        return result;
    }

private:
    mutable std::mutex lock;
    std::vector<std::pair<Direction, hidpacket::Packet>> entries;
};

inline std::vector<std::uint8_t> patternBytes (std::size_t count, unsigned seed = 7)
{
    std::vector<std::uint8_t> bytes (count);
    unsigned x = seed;
    for (auto& b : bytes)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t> (x >> 16);
    }
    return bytes;
}

inline juce::MemoryBlock toBlock (const std::vector<std::uint8_t>& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

class VirtualDeviceFixture : public ::testing::Test
{
protected:
    /** The engine's wait for one answer in these tests; the product waits 300000 ms. */
    static constexpr int kTestAnswerWaitMs = 400;

    void SetUp() override
    {
        socketPath = (folder / "quillby.sock").getFullPathName().toStdString();
        socketSettings.emplace (socketPath, kTestAnswerWaitMs);
        peer = std::make_unique<quillby::sim::DevicePeer> (socketPath, &peerRecorder);
        peer->setPacketObserver ([this] (auto d, const auto& p) { log.add (d, p); });
        ASSERT_TRUE (peer->start());
    }

    void TearDown() override
    {
        shutDownEngine();
        peer.reset();
        socketSettings.reset();
    }

    /** Starts the engine with the recorder as its listener and waits for the connection. */
    void connectEngine()
    {
        engine = HidDeviceManager::getInstance();
        engine->setListener (&engineRecorder);
        ASSERT_TRUE (pumpUntil ([this] { return engineRecorder.connects.load() == 1 && peer->isConnected(); }));
    }

    void shutDownEngine() { test::shutDownEngine (engine); }

    DebugCapture debug; // also keeps the per-report traces off the test output
    TempFolder folder;
    std::string socketPath;
    std::optional<DeviceSocketSettings> socketSettings;
    PeerRecorder peerRecorder;
    EngineRecorder engineRecorder;
    PacketLog log;
    std::unique_ptr<quillby::sim::DevicePeer> peer;
    HidDeviceManager* engine = nullptr;
};
} // namespace quillby::test
