/*
 * Runs the loop shared by the engine's send and receive threads. Each pass waits on the event and
 * asks the subclass, through beginTransfer, whether a transfer is to run, then runs transfer(). A
 * transfer whose device went away is dropped; any other is traced, its thread goes idle and the
 * listener is told. The reader side hands in packets with storePacket, and packetSerial against
 * seenSerial tells whether one is new. abandonTransfer bumps link, which makes isAbandoned true
 * for the running transfer, and then waits on idleEvent until becomeIdle signals it.
 */
#include "HidTransferThread.h"

#include "EngineTimings.h"
#include "HidDeviceManager.h"
#include "infra/Log.h"

HidTransferThread::HidTransferThread (const juce::String& name, HidDeviceManager& owner, bool sends)
    : juce::Thread (name), m_pHidDevMgr (&owner), toDevice (sends)
{
}

void HidTransferThread::startTransferThread()
{
    startThread (juce::Thread::Priority::background);
}

void HidTransferThread::run()
{
    while (! threadShouldExit())
    {
        // Waits without a time limit; shutdownThread sets the exit flag before signalling, so the
        // check below catches a wake-up meant only to end the thread.
        event.wait (-1);
        if (threadShouldExit())
            return;
        if (! beginTransfer())
            continue;

        const int outcome = transfer();
        // Exiting returns straight away, with no idle status, no trace and no report.
        if (outcome == kTransferExiting)
            return;
        if (outcome == kTransferAbandoned || isAbandoned())
        {
            // The device went away: the disconnection ends the request, not this transfer.
            infra::debugText (toDevice ? "TRACE SEND : Device Gone" : "TRACE RECV : Device Gone");
            data.clear();
            becomeIdle();
            continue;
        }

        // Every outcome other than the two negative markers is an eResult value.
        const auto result = static_cast<HidDeviceManager::eResult> (outcome);
        infra::debugText (HidDeviceManager::finalTraceText (result, toDevice));
        juce::MemoryBlock received;
        // Only the receive thread hands its bytes on; they must be copied here because data is
        // cleared next.
        if (! toDevice)
            received.append (data.data(), data.size());
        data.clear();
        auto* listener = listenerOrTrace();
        // Idle before the report, so that whatever the listener starts in answer is not refused as busy.
        becomeIdle();
        if (listener != nullptr)
            reportEnd (*listener, result, received);
    }
}

void HidTransferThread::becomeIdle()
{
    // Status is set before the signal, so a caller woken in abandonTransfer sees isBusy() false.
    status = kIdleStatus;
    idleEvent.signal();
}

HidDeviceManager::IHidDeviceManagerListener* HidTransferThread::listenerOrTrace() const
{
    auto* listener = m_pHidDevMgr->getListener();
    if (listener == nullptr)
        infra::debugText ("m_pHidDevMgr->m_pListene == nullptr");
    return listener;
}

void HidTransferThread::shutdownThread()
{
    signalThreadShouldExit();
    event.signal();
    // Gives run() 3000 ms to return on its own, then has juce stop the thread with a 1000 ms
    // limit.
    if (! waitForThreadToExit (3000))
        stopThread (1000);
}

void HidTransferThread::storePacket (const std::uint8_t* p)
{
    // The caller's buffer must hold kReadLength bytes. A packet not yet taken is overwritten, so
    // only the latest one is kept.
    std::copy (p, p + hidpacket::kReadLength, packet.begin());
    // A serial that differs from seenSerial marks the packet unread; for example serial 3 against
    // seen 2 means one is waiting.
    ++packetSerial;
    event.signal();
}

bool HidTransferThread::hasUnreadPacket() const
{
    const juce::ScopedLock sl (m_pHidDevMgr->getLock());
    return packetSerial != seenSerial;
}

bool HidTransferThread::takeStoredPacket (hidpacket::Packet& out)
{
    const juce::ScopedLock sl (m_pHidDevMgr->getLock());
    if (packetSerial == seenSerial)
        return false;
    // Seen catches up with the serial, so further calls return false until the next storePacket.
    seenSerial = packetSerial;
    out = packet;
    return true;
}

bool HidTransferThread::takeStartPacket (hidpacket::Packet& out)
{
    const juce::ScopedLock sl (m_pHidDevMgr->getLock());
    // juce::CriticalSection is re-entrant, so the nested lock in takeStoredPacket is fine. Holding
    // it across both steps means no abandonTransfer can fall between taking the packet and
    // recording link.
    if (! takeStoredPacket (out))
        return false;
    beginTransferLocked();
    return true;
}

bool HidTransferThread::abandonTransfer (int timeoutMs)
{
    {
        const juce::ScopedLock sl (m_pHidDevMgr->getLock());
        // Changed under the lock, so a concurrent takeStartPacket records either the old link or
        // the new one, never a half-done state.
        ++link;
        // Forgets the unread packet, so nothing from the gone device starts a later transfer.
        seenSerial = packetSerial;
    }
    // Wakes a thread blocked in waitForPacket so it notices isAbandoned at once rather than after
    // a timeout.
    event.signal();

    // For example, timeoutMs 500 at counter 10000 gives a deadline of 10500.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (isBusy())
    {
        const auto now = juce::Time::getMillisecondCounter();
        // Waits only for the time left; once the deadline passes, the busy state is checked one
        // last time and returned.
        if (now >= deadline || ! idleEvent.wait (static_cast<int> (deadline - now)))
            return ! isBusy();
    }
    return true;
}

void HidTransferThread::discardStoredPacket()
{
    const juce::ScopedLock sl (m_pHidDevMgr->getLock());
    seenSerial = packetSerial;
}

std::optional<int> HidTransferThread::waitForPacket (const std::function<bool (const std::uint8_t*)>& accept,
                                                    hidpacket::Packet& out, HidDeviceManager::eResult whenTriesExhausted)
{
    // Read once per call, so a timing change only applies to later waits.
    const int answerWaitMs = EngineTimings::current().answerWaitMs;
    int tries = 0;
    while (tries < kMaxTries)
    {
        const bool signalled = event.wait (answerWaitMs);
        // Exit and abandonment are checked before the packet, so they win even when a packet woke
        // the thread.
        if (threadShouldExit())
            return kTransferExiting;
        if (isAbandoned())
            return kTransferAbandoned;
        // A wait that times out counts as a try.
        if (! signalled)
        {
            ++tries;
            continue;
        }
        hidpacket::Packet candidate;
        if (! takeStoredPacket (candidate))
            continue; // woken without a new packet
        if (accept (candidate.data()))
        {
            out = candidate;
            return std::nullopt;
        }
        // A rejected packet counts as a try; five rejected packets in a row end the wait with
        // whenTriesExhausted.
        ++tries;
    }
    return whenTriesExhausted;
}

bool HidTransferThread::writeReport()
{
    // Byte 0 is the report ID, zero; packetBuffer() writes start at report + 1.
    report[0] = 0x00;
    return m_pHidDevMgr->writeReport (report, hidpacket::kReportLength);
}
