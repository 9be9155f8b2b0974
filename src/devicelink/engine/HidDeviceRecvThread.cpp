/*
 * Receives one block from the device. The start packet stored by routing must carry the start
 * command, block 0 and a length that is nonzero and below kLengthLimit; it gives the total and the
 * expected CRC. Each data packet is appended and acknowledged until the total is reached, and the
 * last is answered with complete or error after the CRC check. beginTransfer takes the start
 * packet and tells the listener a receive has begun; reportEnd hands the result, type and received
 * bytes to onHidRecvCompleted.
 */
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

HidDeviceRecvThread::HidDeviceRecvThread (HidDeviceManager& owner) : HidTransferThread ("HidDevRcvThrd", owner, false)
{
    // Calls statusName once on the constructing thread, so the enum's identifiers are given before
    // the transfer thread starts.
    statusName (kDoNothing);
    startTransferThread();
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

bool HidDeviceRecvThread::beginTransfer()
{
    // When the base reports busy, the thread is returned to idle and no transfer begins.
    if (isBusy())
    {
        becomeIdle();
        return false;
    }
    // Without a stored start packet there is nothing to receive, and the status stays as it is.
    if (! takeStartPacket (start))
        return false;

    setStatusValue (kStartDataRecving);
    data.clear();
    progress = 0.0;
    // The listener, if there is one, hears of the receive before any packet is acknowledged.
    if (auto* listener = listenerOrTrace())
        listener->onHidRecvStarted();
    return true;
}

void HidDeviceRecvThread::reportEnd (HidDeviceManager::IHidDeviceManagerListener& listener, HidDeviceManager::eResult result,
                                  const juce::MemoryBlock& received)
{
    listener.onHidRecvCompleted (result, dataType, received);
}

bool HidDeviceRecvThread::answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block)
{
    setHeader (packetBuffer(), cmd, type, block);
    return writeReport();
}

int HidDeviceRecvThread::transfer()
{
    const auto* s = start.data();
    const auto total = totalLength (s);
    dataType = hidpacket::dataType (s);
    // dataType is read before the checks, so a refused start is still reported with the type it
    // carried.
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
        // Only data packets with a nonzero block number are accepted; the failure code given for
        // waiting in vain is kResultRecvRetryError.
        const auto accept = [] (const std::uint8_t* a) { return command (a) == kPacketData && blockNumber (a) != 0; };
        if (const auto failed = waitForPacket (accept, p, HidDeviceManager::kResultRecvRetryError))
            return *failed;

        dataType = hidpacket::dataType (p.data());
        // Padding past the block in the last packet is ignored. With total 2500 and a 1000-byte
        // payload the chunks would be 1000, 1000 and 500, and progress would read 0.4, 0.8 and
        // 1.0.
        const auto chunk = std::min (remaining, kDataPerPacket);
        data.insert (data.end(), p.begin() + kDataOffset, p.begin() + static_cast<std::ptrdiff_t> (kDataOffset + chunk));
        remaining -= chunk;
        progress = static_cast<double> (total - remaining) / static_cast<double> (total);

        std::uint8_t reply = kPacketDataAck;
        if (remaining == 0)
        {
            // The CRC is checked only over the whole block. A mismatch is still answered with
            // kPacketError before the transfer ends with kResultRecvCrcError.
            crcMatched = crc16Xmodem (data.data(), data.size()) == expectedCrc;
            reply = crcMatched ? kPacketComplete : kPacketError;
        }
        if (! answer (reply, dataType, blockNumber (p.data())))
            return HidDeviceManager::kResultRecvDataError;
    }
    return crcMatched ? HidDeviceManager::kResultSuccess : HidDeviceManager::kResultRecvCrcError;
}
