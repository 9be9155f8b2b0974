/*
 * Sends one handed-over block to the device. A start packet carries the type, length and CRC;
 * numbered data packets follow from block 1, each waiting for an acknowledgement, and the last
 * waits for complete or error. handOver fills the block under the engine lock and sets the status
 * that beginTransfer looks for, and routing calls storeAnswer with each answer. storeAnswer marks
 * a final answer when an error arrives, or a complete after the last packet was written. That mark
 * lets routing pass the device's own start packet to the receive side before this thread has
 * reported.
 */
#include "HidDeviceSendThread.h"

#include "HidDeviceManager.h"
#include "infra/EnumUtility.h"
#include "infra/Log.h"
#include "protocol/Crc16Xmodem.h"

#include <cstring>

using namespace hidpacket;

HidDeviceSendThread::HidDeviceSendThread (HidDeviceManager& owner) : HidTransferThread ("HidDevSndThrd", owner, true)
{
    // As on the receive side, the enum's identifiers are given before the thread starts.
    statusName (kDoNothing);
    startTransferThread();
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
    beginTransferLocked();
    // Cleared here as well as in transfer, so routing cannot take the previous block's verdict as
    // belonging to this one.
    finalAnswer = false;
    progress = 0.0;
    const auto* begin = static_cast<const std::uint8_t*> (bytes.getData());
    data.assign (begin, begin + bytes.getSize());
    dataType = type;
    // Last: the thread may be awake already (a stray answer or a give-up signalled it), and
    // the status it reads is what tells it that the block above is complete.
    setStatusValue (kPreStartDataSending);
    event.signal();
}

void HidDeviceSendThread::storeAnswer (const std::uint8_t* p)
{
    const auto cmd = command (p);
    // An answer counts as final only while a transfer runs. An error counts at any time; a
    // complete counts only once the last data packet has gone out.
    if (isBusy() && (cmd == kPacketError || (cmd == kPacketComplete && lastPacketWritten.load())))
        finalAnswer = true;
    storePacket (p);
}

bool HidDeviceSendThread::beginTransfer()
{
    // Woken without a block (a stray answer, a give-up): the status is left alone, since a
    // block handed over at this very moment has just set it and must not be dropped.
    return getStatus() == kPreStartDataSending;
}

void HidDeviceSendThread::reportEnd (HidDeviceManager::IHidDeviceManagerListener& listener, HidDeviceManager::eResult result,
                                  const juce::MemoryBlock&)
{
    listener.onHidSendCompleted (result);
}

int HidDeviceSendThread::transfer()
{
    setStatusValue (kStartDataSending);
    // The flags and any answer stored before this block are reset, so a stray earlier answer
    // cannot be taken as the acknowledgement of this start.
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
    if (const auto failed = waitForPacket ([] (const std::uint8_t* a) { return command (a) == kPacketStartAck; }, answer,
                                           HidDeviceManager::kResultStartAckError))
        return *failed;

    setStatusValue (kDataSending);
    std::size_t offset = 0;
    // Block 0 is the start packet; data packets count from 1. An empty block still goes out as one
    // data packet with no payload, which is last at once; its progress stays 0.0 until success
    // sets 1.0.
    for (std::uint16_t block = 1;; ++block)
    {
        // Built in place; the block is consumed from its front.
        const auto chunk = std::min (total - offset, kDataPerPacket);
        setHeader (p, kPacketData, dataType, block);
        if (chunk > 0)
            std::memcpy (p + kDataOffset, data.data() + offset, chunk);
        offset += chunk;
        const bool last = offset == total;
        // Set before the write, so a complete that routing receives right after it is already
        // recognised as final by storeAnswer.
        lastPacketWritten = last;

        if (! writeReport())
            return HidDeviceManager::kResultSendDataError;
        // Progress counts bytes written, not bytes acknowledged: with 3000 bytes and 1000 written
        // it reads about 0.33.
        progress = total > 0 ? static_cast<double> (offset) / static_cast<double> (total) : 0.0;

        const auto accept = [last] (const std::uint8_t* a)
        {
            const auto cmd = command (a);
            // An error is accepted at any step. Otherwise only the expected answer is accepted:
            // complete for the last packet, a data acknowledgement before it.
            return cmd == kPacketError || (last ? cmd == kPacketComplete : cmd == kPacketDataAck);
        };
        if (const auto failed = waitForPacket (accept, answer, HidDeviceManager::kResultSendRetryError))
            return *failed;

        // An error from the device ends the block with kResultDeviceError, whichever packet it
        // answered.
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
