#pragma once
// What the engine's send and receive threads share: the event they wait on, the
// latest packet routed to them, the bytes of the running transfer and its progress.
// The reader thread stores packets (under the engine's lock); the transfer thread
// waits on its event without that lock and takes it only to copy a packet or write.
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "HidPacket.h"

class HidDeviceManager;

class HidTransferThread : public juce::Thread
{
public:
    /** Progress of the running transfer, 0 to 1; any thread. */
    double getProgress() const noexcept { return progress.load(); }

    /** Routing, under the engine's lock: keeps the packet (replacing an unread one) and wakes the thread. */
    void storePacket (const std::uint8_t* packet);

    /** True when a packet was stored that the thread has not taken yet; any thread. */
    bool hasUnreadPacket() const;

    /** Product limits for one wait for an answer and the number of tries. */
    static constexpr int kAnswerWaitMs = 300000;
    static constexpr int kMaxTries = 5;

    /** Tests shorten the wait for an answer; 0 restores kAnswerWaitMs. */
    static void setAnswerWaitMsForTesting (int ms) noexcept;
    static int answerWaitMs() noexcept;

protected:
    HidTransferThread (const juce::String& name, HidDeviceManager& owner);

    /** Asks the thread to exit, wakes it, waits 3000 ms, then stops it with 1000 ms.
        Each subclass calls this first in its destructor. */
    void shutdownThread();

    enum class WaitOutcome
    {
        accepted,
        triesExhausted,
        exiting
    };

    /** Waits for a packet that 'accept' takes; a wait that ends without one is a try. */
    WaitOutcome waitForPacket (const std::function<bool (const std::uint8_t*)>& accept, hidpacket::Packet& out);

    /** Copies the stored packet and marks it as seen; returns false when none is new. */
    bool takeStoredPacket (hidpacket::Packet& out);
    /** Forgets whatever packet is stored, so that only later packets count. */
    void discardStoredPacket();

    /** Writes report[] (report ID 0 + packet) to the device under the engine's lock. */
    bool writeReport();
    std::uint8_t* packetBuffer() noexcept { return report + 1; }

    HidDeviceManager* const m_pHidDevMgr;
    juce::WaitableEvent event;
    std::atomic<double> progress { 0.0 };
    std::uint8_t dataType = 0;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t> (hidpacket::kReportLength, 0);

private:
    hidpacket::Packet packet {}; // guarded by the engine's lock
    std::uint64_t packetSerial = 0;
    std::uint64_t seenSerial = 0;
    std::uint8_t report[hidpacket::kReportLength] {};
};
