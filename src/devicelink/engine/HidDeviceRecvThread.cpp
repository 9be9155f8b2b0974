#include "HidDeviceRecvThread.h"

#include "HidDeviceManager.h"
#include "infra/EnumUtility.h"
#include "infra/Log.h"
#include "protocol/Crc16Xmodem.h"

using namespace hidpacket;

namespace
{
    // The device's length field is not trusted with memory: the block grows with the
    // bytes that actually arrive, starting from at most this much.
    constexpr std::size_t kInitialReserve = 64 * 1024;
    constexpr std::uint32_t kLengthLimit = 0x80000000u;
} // namespace

HidDeviceRecvThread::HidDeviceRecvThread (HidDeviceManager& owner) : HidTransferThread ("HidDevRcvThrd", owner)
{
    statusName (kDoNothing);
    startThread (juce::Thread::Priority::background);
}

HidDeviceRecvThread::~HidDeviceRecvThread()
{
    shutdownThread();
}

juce::String HidDeviceRecvThread::statusName (eStatus s)
{
    infra::EnumUtility<eStatus>::identifiers ("kDoNothing, kStartDataRecving, kDataRecving");
    return infra::EnumUtility<eStatus>::toString (s);
}

void HidDeviceRecvThread::run()
{
    while (! threadShouldExit())
    {
        event.wait (-1);
        if (threadShouldExit())
            return;
        if (status.load() != kDoNothing)
        {
            becomeIdle();
            continue;
        }
        Packet start;
        if (! takeStartPacket (start))
            continue;

        status = kStartDataRecving;
        data.clear();
        progress = 0.0;
        if (auto* listener = m_pHidDevMgr->getListener())
            listener->onHidRecvStarted();
        else
            infra::debugText ("m_pHidDevMgr->m_pListene == nullptr");

        const int outcome = transfer (start);
        if (outcome == kTransferExiting)
            return;
        if (outcome == kTransferAbandoned || isAbandoned())
        {
            // The device went away: the disconnection ends the request, not this transfer.
            infra::debugText ("TRACE RECV : Device Gone");
            data.clear();
            becomeIdle();
            continue;
        }

        const auto result = static_cast<HidDeviceManager::eResult> (outcome);
        infra::debugText (HidDeviceManager::finalTraceText (result, false));
        const juce::MemoryBlock received (data.data(), data.size());
        data.clear();
        auto* listener = m_pHidDevMgr->getListener();
        // Idle before the report, so that a block sent in answer is not refused as busy.
        becomeIdle();
        if (listener != nullptr)
            listener->onHidRecvCompleted (result, dataType, received);
        else
            infra::debugText ("m_pHidDevMgr->m_pListene == nullptr");
    }
}

void HidDeviceRecvThread::becomeIdle()
{
    status = kDoNothing;
    signalIdle();
}

bool HidDeviceRecvThread::answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block)
{
    setHeader (packetBuffer(), cmd, type, block);
    return writeReport();
}

int HidDeviceRecvThread::transfer (const Packet& start)
{
    const auto* s = start.data();
    const auto total = totalLength (s);
    dataType = hidpacket::dataType (s);
    if (command (s) != kPacketStart || blockNumber (s) != 0 || total == 0 || total >= kLengthLimit)
        return HidDeviceManager::kResultRecvStartError;
    const auto expectedCrc = crc (s);

    if (! answer (kPacketStartAck, dataType, blockNumber (s)))
        return HidDeviceManager::kResultStartAckSendError;

    data.reserve (std::min<std::size_t> (total, kInitialReserve));
    std::size_t remaining = total;
    bool crcMatched = false;
    Packet p;
    while (remaining > 0)
    {
        const auto accept = [] (const std::uint8_t* a) { return command (a) == kPacketData && blockNumber (a) != 0; };
        switch (waitForPacket (accept, p))
        {
            case WaitOutcome::exiting: return kTransferExiting;
            case WaitOutcome::abandoned: return kTransferAbandoned;
            case WaitOutcome::triesExhausted: return HidDeviceManager::kResultRecvRetryError;
            case WaitOutcome::accepted: break;
        }

        dataType = hidpacket::dataType (p.data());
        const auto chunk = std::min (remaining, kDataPerPacket);
        data.insert (data.end(), p.begin() + kDataOffset, p.begin() + static_cast<std::ptrdiff_t> (kDataOffset + chunk));
        remaining -= chunk;
        progress = static_cast<double> (total - remaining) / static_cast<double> (total);

        std::uint8_t reply = kPacketDataAck;
        if (remaining == 0)
        {
            crcMatched = crc16Xmodem (data.data(), data.size()) == expectedCrc;
            reply = crcMatched ? kPacketComplete : kPacketError;
        }
        if (! answer (reply, dataType, blockNumber (p.data())))
            return HidDeviceManager::kResultRecvDataError;
    }
    return crcMatched ? HidDeviceManager::kResultSuccess : HidDeviceManager::kResultRecvCrcError;
}
