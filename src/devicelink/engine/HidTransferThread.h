#pragma once
// What the engine's send and receive threads share: the run loop (wait, transfer, report
// or drop a transfer whose device went away), the event they wait on, the latest packet
// routed to them, the bytes of the running transfer, its status and its progress.
// The reader thread stores packets (under the engine's lock); the transfer thread
// waits on its event without that lock and takes it only to copy a packet or write.
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "HidDeviceManager.h"
#include "protocol/HidPacket.h"

class HidTransferThread : public juce::Thread
{
public:
    /** Progress of the running transfer, 0 to 1; any thread. */
    double getProgress() const noexcept { return progress.load(); }

    /** Routing, under the engine's lock: keeps the packet (replacing an unread one) and wakes the thread. */
    void storePacket (const std::uint8_t* packet);

    /** True when a packet was stored that the thread has not taken yet; any thread. */
    bool hasUnreadPacket() const;

    /** The device has gone (its input is already closed): the running transfer ends at
        once, without a report, and any packet not yet taken is forgotten. Waits up to
        'timeoutMs' for the thread to be idle and returns whether it is. Engine task
        thread, without the engine's lock. */
    bool abandonTransfer (int timeoutMs);

    /** Product limit for the number of tries (the wait for an answer is in EngineTimings). */
    static constexpr int kMaxTries = 5;

protected:
    /** toDevice: the send thread (its trace lines say "SEND"); the receive thread otherwise. */
    HidTransferThread (const juce::String& name, HidDeviceManager& owner, bool toDevice);

    /** Starts the thread at the engine's priority; each subclass calls it last in its constructor. */
    void startTransferThread();

    /** Asks the thread to exit, wakes it, waits 3000 ms, then stops it with 1000 ms.
        Each subclass calls this first in its destructor. */
    void shutdownThread();

    /** What transfer() returns besides an eResult. */
    static constexpr int kTransferExiting = -1;
    static constexpr int kTransferAbandoned = -2;

    /** Both threads' status enumerations start with kDoNothing (0), the idle status. */
    static constexpr int kIdleStatus = 0;
    int statusValue() const noexcept { return status.load(); }
    void setStatusValue (int s) noexcept { status = s; }

    /** This thread, woken: true when a transfer is to run now. May go idle or report
        that the transfer started. */
    virtual bool beginTransfer() = 0;
    /** This thread: runs the transfer; an eResult, kTransferExiting or kTransferAbandoned. */
    virtual int transfer() = 0;
    /** This thread, idle again: tells the listener how the transfer ended. 'received' holds
        the received block (receive thread only). */
    virtual void reportEnd (HidDeviceManager::IHidDeviceManagerListener& listener, HidDeviceManager::eResult result,
                         const juce::MemoryBlock& received) = 0;

    /** True while the thread works on a transfer or has one handed over. */
    bool isBusy() const noexcept { return status.load() != kIdleStatus; }
    void becomeIdle();
    /** The engine's listener; writes a debugger line when there is none. */
    HidDeviceManager::IHidDeviceManagerListener* listenerOrTrace() const;

    /** Under the engine's lock: the transfer starting now belongs to the present device. */
    void beginTransferLocked() noexcept { transferLink = link.load(); }
    /** True when the device the running transfer began with has gone since. */
    bool isAbandoned() const noexcept { return link.load() != transferLink; }

    /** Waits for a packet that 'accept' takes; a wait that ends without one is a try.
        Nothing once one is taken; otherwise what transfer() returns: kTransferExiting,
        kTransferAbandoned, or 'whenTriesExhausted' after kMaxTries tries. */
    std::optional<int> waitForPacket (const std::function<bool (const std::uint8_t*)>& accept, hidpacket::Packet& out,
                                      HidDeviceManager::eResult whenTriesExhausted);

    /** Copies the stored packet and marks it as seen; returns false when none is new. */
    bool takeStoredPacket (hidpacket::Packet& out);
    /** takeStoredPacket for the packet that starts a transfer, which then belongs to the present device. */
    bool takeStartPacket (hidpacket::Packet& out);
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
    void run() override;

    const bool toDevice;
    std::atomic<int> status { kIdleStatus };
    hidpacket::Packet packet {}; // guarded by the engine's lock
    std::uint64_t packetSerial = 0;
    std::uint64_t seenSerial = 0;
    std::atomic<std::uint64_t> link { 0 }; // counts abandonTransfer calls, changed under the engine's lock
    std::uint64_t transferLink = 0;        // 'link' when the running transfer began
    juce::WaitableEvent idleEvent;
    std::uint8_t report[hidpacket::kReportLength] {};
};
