/*
 * Joins the simulated firmware and its store to a DevicePeer. The peer's thread delivers whole
 * blocks, the firmware computes an answer under the device lock, the fault injector may bend its
 * length, and the answer is queued back on the peer. Every packet in either direction first passes
 * the fault injector's filter and then a size check; packets that get through are observed only
 * for logging. Failed deliveries and closed connections make the firmware forget its pending
 * exchange.
 */
#include "SimDevice.h"

#include <cstdlib>
#include <cstring>

#include "peer/PeerSocket.h"

namespace quillby::sim
{
namespace
{
    // Only for log text; "?" covers a value outside the four listed.
    const char* resultName (DevicePeer::SendResult result)
    {
        switch (result)
        {
            case DevicePeer::SendResult::delivered: return "delivered";
            case DevicePeer::SendResult::rejected: return "rejected by the computer (0xAF)";
            case DevicePeer::SendResult::noAnswer: return "not acknowledged in time";
            case DevicePeer::SendResult::disconnected: return "cut off by the disconnection";
        }
        return "?";
    }

    // Used only to log unknown commands; the peer discards such packets by itself.
    bool isKnownCommand (std::uint8_t cmd)
    {
        using namespace hidpacket;
        return cmd == kPacketStart || cmd == kPacketData || cmd == kPacketStartAck || cmd == kPacketDataAck
               || cmd == kPacketComplete || cmd == kPacketError;
    }
} // namespace

// Members are built in declaration order: the log comes first, because the fault injector, store
// and firmware each take it, and the firmware follows the store and injector it is given.
SimDevice::SimDevice (Options o)
    : options (std::move (o)),
      log (options.logSink),
      faultInjector (log),
      store (options.stateFolder, log),
      firmware (store, faultInjector, log)
{
    faultInjector.apply (options.faults);
}

SimDevice::~SimDevice()
{
    stop();
}

std::string SimDevice::defaultSocketPath()
{
    return PeerSocket::defaultAddress();
}

juce::File SimDevice::defaultStateFolder()
{
    // XDG_DATA_HOME counts only when it is an absolute path; an unset, empty or relative value
    // falls back to ~/.local/share.
    if (const char* data = std::getenv ("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return juce::File (data).getChildFile ("quillby-sim");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/quillby-sim");
}

bool SimDevice::start()
{
    // A second start on a running device does nothing and reports success.
    if (peer != nullptr)
        return true;
    // Checked before the store is opened, so a second simulator on the same path fails without
    // touching its state folder.
    if (PeerSocket::someoneListensOn (options.socketPath))
    {
        log.line ("another device already listens on " + options.socketPath);
        return false;
    }
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! store.open())
            return false;
    }
    peer = std::make_unique<DevicePeer> (options.socketPath, static_cast<DevicePeer::Listener*> (this));
    // The filter and observer are set before the peer's thread starts, so no packet goes by
    // unfiltered.
    peer->setPacketFilter ([this] (auto direction, auto& packet) { return filterPacket (direction, packet); });
    peer->setPacketObserver ([this] (auto direction, const auto& packet) { observePacket (direction, packet); });
    if (! peer->start())
    {
        log.line ("cannot listen on " + options.socketPath);
        // Dropping the peer on failure lets a later start try again, since start returns early
        // only while peer is set.
        peer.reset();
        return false;
    }
    log.line ("listening on " + options.socketPath + ", state in " + options.stateFolder.getFullPathName().toStdString());
    return true;
}

void SimDevice::stop()
{
    if (peer == nullptr)
        return;
    peer->stop();
    peer.reset(); // removes the socket file
    log.line ("stopped");
}

bool SimDevice::isConnected() const
{
    return peer != nullptr && peer->isConnected();
}

void SimDevice::disconnect()
{
    if (peer != nullptr)
        peer->closeConnection();
}

SimDevice::Snapshot SimDevice::snapshot() const
{
    const std::lock_guard<std::mutex> guard (lock);
    Snapshot s;
    s.projects = store.projects();
    s.chordsets = store.chordsets();
    s.settings = store.settings();
    s.currentPattern = store.currentPattern();
    s.remainingProjects = store.remainingProjectCapacity();
    s.remainingPatterns = store.remainingPatternCapacity();
    s.remainingChordsets = store.remainingChordsetCapacity();
    return s;
}

void SimDevice::connectionOpened()
{
    log.line ("computer connected");
}

void SimDevice::connectionClosed()
{
    log.line ("computer disconnected");
    faultInjector.connectionClosed();
    // The firmware is shared with snapshot and start on other threads, so forgetting the exchange
    // needs the lock.
    const std::lock_guard<std::mutex> guard (lock);
    firmware.forgetExchange ("the connection closed");
}

void SimDevice::blockReceived (std::uint8_t dataType, const std::vector<std::uint8_t>& bytes)
{
    std::optional<Answer> answer;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Only the firmware call holds the lock. Shaping, logging and queuing the answer happen
        // outside it, so snapshot is not held up by the send.
        answer = firmware.handleBlock (dataType, bytes);
    }
    // No answer means the firmware stays silent for this block.
    if (! answer)
        return;
    const bool bent = faultInjector.shapeAnswer (answer->dataType, answer->bytes);
    log.format ("-> %s %s: %s (%s%s)", SimLog::hex (answer->dataType).c_str(), DeviceFirmware::requestName (answer->dataType),
                answer->description.c_str(), SimLog::byteCount (answer->bytes.size()).c_str(), bent ? ", length bent by a fault" : "");
    // sendBlock only queues the answer. It goes out later on this same peer thread, after this
    // callback returns.
    peer->sendBlock (answer->dataType, std::move (answer->bytes));
}

void SimDevice::blockSent (std::uint8_t dataType, DevicePeer::SendResult result)
{
    // Delivered answers need no action; rejection, timeout and disconnection all end the
    // firmware's exchange.
    if (result == DevicePeer::SendResult::delivered)
        return;
    log.format ("answer %s not delivered: %s", SimLog::hex (dataType).c_str(), resultName (result));
    const std::lock_guard<std::mutex> guard (lock);
    firmware.forgetExchange ("its last answer did not arrive");
}

DevicePeer::PacketAction SimDevice::filterPacket (DevicePeer::Direction direction, hidpacket::Packet& packet)
{
    // The fault injector decides first. Anything it drops or closes, and every packet going to the
    // computer, skips the size check.
    const auto action = faultInjector.filterPacket (direction, packet);
    if (action != DevicePeer::PacketAction::pass || direction != DevicePeer::Direction::fromComputer)
        return action;

    // Nothing the computer asks for is longer than one 4096-byte block; a start packet
    // announcing more is ignored rather than collected.
    const auto* p = packet.data();
    if (hidpacket::command (p) == hidpacket::kPacketStart && hidpacket::totalLength (p) > DeviceStore::kBlockSize)
    {
        log.format ("malformed packet: start of a %u-byte block of type %s, more than any request; ignored",
                    (unsigned) hidpacket::totalLength (p), SimLog::hex (hidpacket::dataType (p)).c_str());
        // Dropping the packet here means the peer never starts collecting this block.
        return DevicePeer::PacketAction::drop;
    }
    return action;
}

void SimDevice::observePacket (DevicePeer::Direction direction, const hidpacket::Packet& packet)
{
    const auto* p = packet.data();
    const auto cmd = hidpacket::command (p);
    // Incoming packets are only logged here; the peer discards unknown commands and data packets
    // numbered 0 on its own.
    if (direction == DevicePeer::Direction::fromComputer)
    {
        if (! isKnownCommand (cmd))
            log.format ("malformed packet: unknown command %s; ignored", SimLog::hex (cmd).c_str());
        else if (cmd == hidpacket::kPacketData && hidpacket::blockNumber (p) == 0)
            log.line ("malformed packet: data packet numbered 0; ignored");
        return;
    }
    // An outgoing error packet is the peer's verdict on a block whose CRC did not match.
    if (cmd == hidpacket::kPacketError)
        log.format ("block of type %s from the computer failed its CRC check: answered 0xAF", SimLog::hex (hidpacket::dataType (p)).c_str());
}
} // namespace quillby::sim
