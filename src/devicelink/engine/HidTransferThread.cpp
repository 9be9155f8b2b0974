#include "HidTransferThread.h"

#include "HidDeviceManager.h"

namespace
{
    std::atomic<int> testAnswerWaitMs { 0 };
}

HidTransferThread::HidTransferThread (const juce::String& name, HidDeviceManager& owner)
    : juce::Thread (name), m_pHidDevMgr (&owner)
{
}

void HidTransferThread::setAnswerWaitMsForTesting (int ms) noexcept
{
    testAnswerWaitMs = ms;
}

int HidTransferThread::answerWaitMs() noexcept
{
    const int ms = testAnswerWaitMs.load();
    return ms > 0 ? ms : kAnswerWaitMs;
}

void HidTransferThread::shutdownThread()
{
    signalThreadShouldExit();
    event.signal();
    if (! waitForThreadToExit (3000))
        stopThread (1000);
}

void HidTransferThread::storePacket (const std::uint8_t* p)
{
    std::copy (p, p + hidpacket::kReadLength, packet.begin());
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
    seenSerial = packetSerial;
    out = packet;
    return true;
}

bool HidTransferThread::takeStartPacket (hidpacket::Packet& out)
{
    const juce::ScopedLock sl (m_pHidDevMgr->getLock());
    if (! takeStoredPacket (out))
        return false;
    beginTransferLocked();
    return true;
}

bool HidTransferThread::abandonTransfer (int timeoutMs)
{
    {
        const juce::ScopedLock sl (m_pHidDevMgr->getLock());
        ++link;
        seenSerial = packetSerial;
    }
    event.signal();

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (isBusy())
    {
        const auto now = juce::Time::getMillisecondCounter();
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

HidTransferThread::WaitOutcome HidTransferThread::waitForPacket (const std::function<bool (const std::uint8_t*)>& accept,
                                                                 hidpacket::Packet& out)
{
    int tries = 0;
    while (tries < kMaxTries)
    {
        const bool signalled = event.wait (answerWaitMs());
        if (threadShouldExit())
            return WaitOutcome::exiting;
        if (isAbandoned())
            return WaitOutcome::abandoned;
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
            return WaitOutcome::accepted;
        }
        ++tries;
    }
    return WaitOutcome::triesExhausted;
}

bool HidTransferThread::writeReport()
{
    report[0] = 0x00;
    return m_pHidDevMgr->writeReport (report, hidpacket::kReportLength);
}
