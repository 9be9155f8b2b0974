// Everything the device sends passes the engine's packet routing on the device's reader
// thread and, for transfers towards the computer, the receive thread's handshake. A
// device (or anything posing as one) may send any packets in any order, also while the
// computer sends a block; none of it may crash the engine, make it read or write outside
// its buffers, or leave it unable to go idle.
//
// Input: one flags byte, two bytes of the length of a block the computer sends first,
// then packets, each a length byte L followed by L bytes (the rest of the 1024 stays zero).
#include "FuzzDeviceTransport.h"
#include "common/FuzzSupport.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "devicelink/engine/EngineTimings.h"
#include "devicelink/engine/HidTransferThread.h"
#include "devicelink/hid/HidManager.h"

#include <atomic>
#include <cstdlib>

namespace
{
constexpr std::uint8_t kFlagSendFirst = 0x01;
constexpr std::uint8_t kFlagWritesFail = 0x02;
constexpr std::size_t kMaxPackets = 64;

class Listener : public HidDeviceManager::IHidDeviceManagerListener
{
public:
    void onHidConnected (juce::StringArray&) override { connected = true; }
    void onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t, const juce::MemoryBlock& bytes) override
    {
        // A block handed on as received must be no bigger than the device can have sent.
        if (result == HidDeviceManager::kResultSuccess && bytes.getSize() >= 0x80000000u)
            std::abort();
    }
    std::atomic<bool> connected { false };
};

struct Harness
{
    std::shared_ptr<fuzzsupport::FuzzConnection> connection = std::make_shared<fuzzsupport::FuzzConnection>();
    Listener listener;
    HidDeviceManager* engine = nullptr;

    Harness()
    {
        fuzzsupport::quietLogs ("packet_routing");
        fuzzsupport::initialiseMessageThread();
        auto c = connection;
        corio::HidManager::setTransportFactoryForTesting ([c] {
            return corio::HidManager::TransportList { std::make_shared<fuzzsupport::FuzzDeviceTransport> (c) };
        });
        // Every try of a wait for an answer ends quickly, so an unfinished handshake
        // gives up within a few milliseconds.
        EngineTimingValues timings;
        timings.answerWaitMs = 1;
        timings.pollIntervalMs = 5;
        EngineTimings::use (timings);
        engine = HidDeviceManager::getInstance();
        engine->setListener (&listener);
        for (int i = 0; i < 2000 && ! listener.connected.load(); ++i)
            fuzzsupport::pumpMessages (5);
        if (! listener.connected.load())
            std::abort();
    }

    void waitUntilIdle() const
    {
        // Idle twice in a row: a thread may just be between taking a packet and saying so.
        for (int idleInARow = 0; idleInARow < 2;)
        {
            idleInARow = engine->isIdleForTesting() ? idleInARow + 1 : 0;
            juce::Thread::sleep (idleInARow == 0 ? 1 : 0);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed: the engine's threads may still call the listener while the process exits.
    static Harness& harness = *new Harness();
    if (size < 3)
        return 0;

    const auto flags = data[0];
    const std::size_t sendLength = static_cast<std::size_t> (data[1] | (data[2] << 8));
    std::vector<std::vector<std::uint8_t>> packets;
    for (std::size_t at = 3; at < size && packets.size() < kMaxPackets;)
    {
        const std::size_t length = std::min<std::size_t> (data[at], size - at - 1);
        packets.emplace_back (data + at + 1, data + at + 1 + length);
        packets.back().resize (hidpacket::kReadLength, 0);
        at += 1 + length;
    }

    harness.connection->setWritesFail ((flags & kFlagWritesFail) != 0);
    if ((flags & kFlagSendFirst) != 0)
    {
        juce::MemoryBlock block (sendLength);
        for (std::size_t i = 0; i < sendLength; ++i)
            block[i] = static_cast<char> (i * 7);
        harness.engine->send (flags >> 2, block);
    }
    harness.connection->queue (std::move (packets));
    harness.connection->waitUntilRouted();
    harness.waitUntilIdle();
    return 0;
}
