#include "HidDeviceSendThread.h"

#include "HidDeviceManager.h"
#include "infra/EnumUtility.h"
#include "infra/Log.h"
#include "protocol/Crc16Xmodem.h"

#include <cstring>

using namespace hidpacket;

HidDeviceSendThread::HidDeviceSendThread (HidDeviceManager& owner) : HidTransferThread ("HidDevSndThrd", owner)
{
    statusName (kDoNothing);
    startThread (juce::Thread::Priority::background);
}

HidDeviceSendThread::~HidDeviceSendThread()
{
    shutdownThread();
}

juce::String HidDeviceSendThread::statusName (eStatus s)
{
    infra::EnumUtility<eStatus>::identifiers ("kDoNothing, kPreStartDataSending, kStartDataSending, kDataSending");
    return infra::EnumUtility<eStatus>::toString (s);
}

void HidDeviceSendThread::handOver (std::uint8_t type, const juce::MemoryBlock& bytes)
{
    status = kPreStartDataSending;
    beginTransferLocked();
    finalAnswer = false;
    progress = 0.0;
    const auto* begin = static_cast<const std::uint8_t*> (bytes.getData());
    data.assign (begin, begin + bytes.getSize());
    dataType = type;
    event.signal();
}

void HidDeviceSendThread::storeAnswer (const std::uint8_t* p)
{
    const auto cmd = command (p);
    if (status.load() != kDoNothing && (cmd == kPacketError || (cmd == kPacketComplete && lastPacketWritten.load())))
        finalAnswer = true;
    storePacket (p);
}

void HidDeviceSendThread::run()
{
    while (! threadShouldExit())
    {
        event.wait (-1);
        if (threadShouldExit())
            return;
        if (status.load() != kPreStartDataSending)
        {
            becomeIdle();
            continue;
        }

        const int outcome = transfer();
        if (outcome == kTransferExiting)
            return;
        if (outcome == kTransferAbandoned || isAbandoned())
        {
            // The device went away: the disconnection ends the request, not this transfer.
            infra::debugText ("TRACE SEND : Device Gone");
            data.clear();
            becomeIdle();
            continue;
        }

        const auto result = static_cast<HidDeviceManager::eResult> (outcome);
        infra::debugText (HidDeviceManager::finalTraceText (result, true));
        data.clear();
        auto* listener = m_pHidDevMgr->getListener();
        // Idle before the report, so that whatever the listener starts in answer is not refused.
        becomeIdle();
        if (listener != nullptr)
            listener->onHidSendCompleted (result);
        else
            infra::debugText ("m_pHidDevMgr->m_pListene == nullptr");
    }
}

void HidDeviceSendThread::becomeIdle()
{
    status = kDoNothing;
    signalIdle();
}

int HidDeviceSendThread::transfer()
{
    status = kStartDataSending;
    lastPacketWritten = false;
    finalAnswer = false;
    discardStoredPacket();

    const auto total = data.size();
    const auto blockCrc = crc16Xmodem (data.data(), total);
    auto* p = packetBuffer();

    setStart (p, dataType, static_cast<std::uint32_t> (total), blockCrc);
    if (! writeReport())
        return HidDeviceManager::kResultSendStartError;

    Packet answer;
    switch (waitForPacket ([] (const std::uint8_t* a) { return command (a) == kPacketStartAck; }, answer))
    {
        case WaitOutcome::exiting: return kTransferExiting;
        case WaitOutcome::abandoned: return kTransferAbandoned;
        case WaitOutcome::triesExhausted: return HidDeviceManager::kResultStartAckError;
        case WaitOutcome::accepted: break;
    }

    status = kDataSending;
    std::size_t offset = 0;
    for (std::uint16_t block = 1;; ++block)
    {
        // Built in place; the block is consumed from its front.
        const auto chunk = std::min (total - offset, kDataPerPacket);
        setHeader (p, kPacketData, dataType, block);
        if (chunk > 0)
            std::memcpy (p + kDataOffset, data.data() + offset, chunk);
        offset += chunk;
        const bool last = offset == total;
        lastPacketWritten = last;

        if (! writeReport())
            return HidDeviceManager::kResultSendDataError;
        progress = total > 0 ? static_cast<double> (offset) / static_cast<double> (total) : 0.0;

        const auto accept = [last] (const std::uint8_t* a)
        {
            const auto cmd = command (a);
            return cmd == kPacketError || (last ? cmd == kPacketComplete : cmd == kPacketDataAck);
        };
        switch (waitForPacket (accept, answer))
        {
            case WaitOutcome::exiting: return kTransferExiting;
            case WaitOutcome::abandoned: return kTransferAbandoned;
            case WaitOutcome::triesExhausted: return HidDeviceManager::kResultSendRetryError;
            case WaitOutcome::accepted: break;
        }

        if (command (answer.data()) == kPacketError)
        {
            infra::debugText ("TRACE SEND : 0xAF Recv Error");
            return HidDeviceManager::kResultDeviceError;
        }
        if (last)
        {
            infra::debugText ("TRACE SEND : 0xAE Recv Success");
            progress = 1.0;
            return HidDeviceManager::kResultSuccess;
        }
    }
}
