/*
 * Holds one FaultSettings under a mutex shared by setters on any thread and by the peer's calls.
 * The take methods and filterPacket read counts and use them up, so each counted fault fires as
 * many times as it was set and then stops. filterPacket counts every packet in both directions
 * toward the silence and disconnect limits, while CRC damage and delay touch only packets sent to
 * the computer. The silent flag is set by the silence limit and cleared by apply,
 * setSilenceAfterPackets and connectionClosed.
 */
#include "FaultInjector.h"

#include <chrono>
#include <thread>

namespace quillby::sim
{
FaultInjector::FaultInjector (SimLog& l) : log (l) {}

void FaultInjector::apply (const FaultSettings& s)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings = s;
    // A new set of faults also lifts a silence in progress, so the device answers again at once.
    silent = false;
}

FaultSettings FaultInjector::current() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return settings;
}

void FaultInjector::setBusyRequests (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.busyRequests = count;
}

void FaultInjector::setRefusedRequests (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.refusedRequests = count;
}

namespace
{
/** Counts a request of the type down; true when it is the one. */
bool takeNth (std::map<std::uint8_t, int>& counts, std::uint8_t dataType)
{
    const auto nth = counts.find (dataType);
    // Decrements the count for the type: set to 3, the first two requests of that type return
    // false and the third returns true and removes the entry; a count of 1 or less fires on the
    // next request.
    if (nth == counts.end() || --nth->second > 0)
        return false;
    counts.erase (nth);
    return true;
}
} // namespace

void FaultInjector::busyNthRequestOf (std::uint8_t dataType, int n)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.busyNthRequestOf[dataType] = n;
}

void FaultInjector::refuseNthRequestOf (std::uint8_t dataType, int n)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.refusedNthRequestOf[dataType] = n;
}

void FaultInjector::setNoRoom (bool on)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.noRoom = on;
}

void FaultInjector::setCrcErrors (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.crcErrors = count;
}

void FaultInjector::setSilenceAfterPackets (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.silenceAfterPackets = count;
    silent = false;
}

void FaultInjector::setDisconnectAfterPackets (int count)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.disconnectAfterPackets = count;
}

void FaultInjector::setPacketDelayMs (int ms)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.packetDelayMs = ms;
}

void FaultInjector::setPatternVersion (std::uint16_t version)
{
    const std::lock_guard<std::mutex> guard (lock);
    settings.patternVersion = version;
}

void FaultInjector::setMalformedAnswer (std::uint8_t dataType, AnswerLength length)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (length == AnswerLength::exact)
        settings.malformedAnswers.erase (dataType);
    else
        settings.malformedAnswers[dataType] = length;
}

bool FaultInjector::takeBusy (std::uint8_t dataType)
{
    const std::lock_guard<std::mutex> guard (lock);
    // The per-type Nth fault is checked first; when it fires, the general busy count is left as it
    // was.
    if (takeNth (settings.busyNthRequestOf, dataType))
        return true;
    if (settings.busyRequests <= 0)
        return false;
    --settings.busyRequests;
    return true;
}

bool FaultInjector::takeRefusal (std::uint8_t dataType)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (takeNth (settings.refusedNthRequestOf, dataType))
        return true;
    if (settings.refusedRequests <= 0)
        return false;
    --settings.refusedRequests;
    return true;
}

bool FaultInjector::noRoom() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return settings.noRoom;
}

std::uint16_t FaultInjector::patternVersion() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return settings.patternVersion;
}

bool FaultInjector::shapeAnswer (std::uint8_t dataType, std::vector<std::uint8_t>& bytes) const
{
    AnswerLength shape = AnswerLength::exact;
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = settings.malformedAnswers.find (dataType);
        if (found != settings.malformedAnswers.end())
            shape = found->second;
    }
    // The shape is copied under the lock, and the caller's bytes are changed after the lock is
    // released.
    switch (shape)
    {
        case AnswerLength::oneShort:
            // An empty answer cannot lose a byte, so it is returned unchanged and reported as not
            // changed.
            if (bytes.empty())
                return false;
            bytes.pop_back();
            return true;
        case AnswerLength::oneLong: bytes.push_back (0); return true;
        case AnswerLength::exact: break;
    }
    return false;
}

DevicePeer::PacketAction FaultInjector::filterPacket (DevicePeer::Direction direction, hidpacket::Packet& packet)
{
    int delayMs = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (silent)
            return DevicePeer::PacketAction::drop;

        // A limit of N lets N packets through: with 2, the first two packets count it down to 0
        // and the third closes the connection; resetting it to -1 makes it fire only once.
        if (settings.disconnectAfterPackets == 0)
        {
            settings.disconnectAfterPackets = -1;
            log.line ("fault: disconnecting now");
            return DevicePeer::PacketAction::closeConnection;
        }
        // Disconnect is tested before silence, so when both reach 0 on the same packet, the
        // connection closes.
        if (settings.silenceAfterPackets == 0)
        {
            settings.silenceAfterPackets = -1;
            silent = true;
            log.line ("fault: falling silent until the connection closes");
            return DevicePeer::PacketAction::drop;
        }
        if (settings.disconnectAfterPackets > 0)
            --settings.disconnectAfterPackets;
        if (settings.silenceAfterPackets > 0)
            --settings.silenceAfterPackets;

        if (direction == DevicePeer::Direction::toComputer)
        {
            delayMs = settings.packetDelayMs;
            // Only packets that carry the start command get a damaged CRC, so each unit of
            // crcErrors spoils one block rather than every packet of it.
            if (hidpacket::command (packet.data()) == hidpacket::kPacketStart && settings.crcErrors > 0)
            {
                --settings.crcErrors;
                packet[8] ^= 0xFF; // the computer finds the data does not match the announced CRC
                packet[9] ^= 0xFF;
                log.format ("fault: wrong CRC announced for the block of type %s", SimLog::hex (hidpacket::dataType (packet.data())).c_str());
            }
        }
    }
    // The delay runs after the lock is released, so setters on other threads are not held up while
    // it lasts.
    if (delayMs > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));
    return DevicePeer::PacketAction::pass;
}

void FaultInjector::connectionClosed()
{
    const std::lock_guard<std::mutex> guard (lock);
    // silenceAfterPackets stays at -1 after firing, so the silence does not return on the next
    // connection unless it is set again.
    silent = false;
}
} // namespace quillby::sim
