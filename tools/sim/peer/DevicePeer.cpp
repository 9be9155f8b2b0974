/*
 * Runs the device side of the packet handshake on one background thread, which owns the
 * connection, both transfers and the send queue. Other threads only post commands under the mutex
 * and wake the socket. Each pass of run drains those commands, reads packets, enforces the answer
 * deadline and starts the next queued block. An incoming block is gathered from a start packet and
 * data packets, then checked against the announced CRC-16/XMODEM. An outgoing block waits for an
 * acknowledgement after each packet and for a verdict at the end. The listener, filter and
 * observer are copied under the mutex and called without it.
 */
#include "DevicePeer.h"

#include "PeerSocket.h"
#include "protocol/Crc16Xmodem.h"

#include <chrono>
#include <cstring>


using namespace hidpacket;
using Clock = std::chrono::steady_clock;

namespace quillby::sim
{
// Work posted from other threads: a whole block to queue, one packet to send as is, or a request
// to close the connection.
struct DevicePeer::Command
{
    enum Kind
    {
        block,
        rawPacket,
        closeLink
    } kind = block;
    std::uint8_t dataType = 0;
    std::vector<std::uint8_t> bytes;
    Packet packet {};
};

// A block arriving from the computer.
struct DevicePeer::Incoming
{
    std::uint8_t dataType = 0;
    // Payload bytes still expected; the start packet sets this to the announced total length.
    std::size_t remaining = 0;
    // The CRC announced by the start packet, compared once the last byte arrives.
    std::uint16_t crc = 0;
    std::vector<std::uint8_t> bytes;
};

// The block the peer is sending.
struct DevicePeer::Outgoing
{
    enum Awaiting
    {
        startAck,
        dataAck,
        verdict
    };

    std::uint8_t dataType = 0;
    std::vector<std::uint8_t> bytes;
    // offset counts payload bytes already sent; nextBlock numbers data packets from 1.
    std::size_t offset = 0;
    std::uint16_t nextBlock = 1;
    Awaiting awaiting = startAck;
    // Reset on every packet sent, so the timeout applies to each answer separately, not to the
    // whole block.
    Clock::time_point deadline;
};

DevicePeer::DevicePeer (std::string path, Listener* l) : socketPath (std::move (path)), listener (l) {}

DevicePeer::~DevicePeer()
{
    stop();
}

bool DevicePeer::start()
{
    if (running.load())
        return true;
    // The listening socket is stored only once listen succeeds, so a failed start leaves no socket
    // behind.
    auto listening = std::make_unique<PeerSocket> (socketPath);
    if (! listening->listen())
        return false;
    {
        const std::lock_guard<std::mutex> guard (lock);
        socket = std::move (listening);
    }
    running = true;
    thread = std::thread ([this] { run(); });
    return true;
}

void DevicePeer::stop()
{
    // exchange lets only one caller go on, so the destructor does nothing after an explicit stop.
    if (! running.exchange (false))
        return;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The wake ends the thread's wait at once, instead of after up to a second.
        socket->wake();
    }
    // After the join, run has already dropped the connection, so the socket can go.
    thread.join();
    {
        const std::lock_guard<std::mutex> guard (lock);
        socket.reset();
    }
    connected = false;
}

bool DevicePeer::isConnected() const
{
    return connected.load();
}

void DevicePeer::post (Command command)
{
    const std::lock_guard<std::mutex> guard (lock);
    commands.push_back (std::move (command));
    // Wakes the peer thread so the command runs without waiting out the poll timeout; before start
    // there is no socket, and the command waits for the first pass.
    if (socket != nullptr)
        socket->wake();
}

void DevicePeer::sendBlock (std::uint8_t dataType, std::vector<std::uint8_t> bytes)
{
    Command c;
    c.kind = Command::block;
    c.dataType = dataType;
    c.bytes = std::move (bytes);
    post (std::move (c));
}

void DevicePeer::sendRawPacket (const Packet& packet)
{
    Command c;
    c.kind = Command::rawPacket;
    c.packet = packet;
    post (std::move (c));
}

void DevicePeer::closeConnection()
{
    Command c;
    c.kind = Command::closeLink;
    post (std::move (c));
}

void DevicePeer::setListener (Listener* l)
{
    const std::lock_guard<std::mutex> guard (lock);
    listener = l;
}

void DevicePeer::setPacketFilter (PacketFilter f)
{
    const std::lock_guard<std::mutex> guard (lock);
    filter = std::move (f);
}

void DevicePeer::setPacketObserver (PacketObserver o)
{
    const std::lock_guard<std::mutex> guard (lock);
    observer = std::move (o);
}

void DevicePeer::setAnswerTimeoutMs (int ms)
{
    const std::lock_guard<std::mutex> guard (lock);
    answerTimeoutMs = ms;
}

int DevicePeer::pollTimeoutMs() const
{
    // With nothing in flight, the thread wakes at least once a second. Otherwise it sleeps until
    // the deadline, capped at a second: 250 ms left gives 250, and a deadline already passed gives
    // 0.
    if (outgoing == nullptr)
        return 1000;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (outgoing->deadline - Clock::now()).count();
    return static_cast<int> (std::max<long long> (0, std::min<long long> (left, 1000)));
}

void DevicePeer::run()
{
    while (running.load())
    {
        socket->waitForActivity (socket->isConnected() ? pollTimeoutMs() : 1000);
        if (! running.load())
            break;

        if (! socket->isConnected())
        {
            if (socket->accept())
            {
                connected = true;
                Listener* l = nullptr;
                {
                    const std::lock_guard<std::mutex> guard (lock);
                    l = listener;
                }
                if (l != nullptr)
                    l->connectionOpened();
            }
        }

        // Commands run on every pass, connected or not, so blocks are queued while no computer is
        // attached.
        runCommands();
        if (socket->isConnected())
        {
            // Incoming answers are handled before the timeout check, so a verdict that arrived in
            // time is not counted as missing. A new block starts only after the previous one has
            // finished.
            serveConnection();
            checkAnswerTimeout();
            startNextOutgoing();
        }
    }
    dropConnection();
}

void DevicePeer::runCommands()
{
    std::deque<Command> batch;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Swapping out the whole queue holds the mutex only briefly, so posting threads never wait
        // on a transmit.
        std::swap (batch, commands);
    }
    // Blocks wait for a connection; raw packets and closes need one.
    for (auto& c : batch)
    {
        switch (c.kind)
        {
            case Command::block: sendQueue.emplace_back (c.dataType, std::move (c.bytes)); break;
            case Command::rawPacket:
                if (socket->isConnected())
                    transmit (c.packet);
                break;
            case Command::closeLink: dropConnection(); break;
        }
    }
}

void DevicePeer::serveConnection()
{
    std::uint8_t report[kReportLength + 1];
    while (socket->isConnected())
    {
        std::memset (report, 0, sizeof (report));
        const long n = socket->receive (report, sizeof (report));
        if (n < 0)
            return; // nothing more for now
        // A zero-length read means the computer closed its end.
        if (n == 0)
        {
            dropConnection();
            return;
        }
        Packet packet {};
        // The first byte of each report is skipped and at most kReadLength bytes are kept; a
        // 1-byte report leaves an all-zero packet.
        std::memcpy (packet.data(), report + 1, std::min<std::size_t> (static_cast<std::size_t> (n > 1 ? n - 1 : 0), kReadLength));
        handlePacket (packet);
    }
}

DevicePeer::PacketAction DevicePeer::filterPacket (Direction direction, Packet& packet, PacketObserver& o)
{
    PacketFilter f;
    {
        const std::lock_guard<std::mutex> guard (lock);
        f = filter;
        o = observer;
    }
    // Without a filter, every packet passes. The filter runs outside the mutex, so it may call the
    // peer's setters itself.
    const auto action = f ? f (direction, packet) : PacketAction::pass;
    if (action == PacketAction::closeConnection)
        dropConnection();
    return action;
}

void DevicePeer::handlePacket (Packet& packet)
{
    PacketObserver o;
    if (filterPacket (Direction::fromComputer, packet, o) != PacketAction::pass)
        return;
    if (o)
        o (Direction::fromComputer, packet);

    switch (command (packet.data()))
    {
        case kPacketStart: handleStart (packet); break;
        case kPacketData: handleData (packet); break;
        case kPacketStartAck:
        case kPacketDataAck:
        case kPacketComplete:
        case kPacketError: handleAnswer (packet); break;
        default: break;
    }
}

void DevicePeer::handleStart (const Packet& packet)
{
    const auto* p = packet.data();
    // A new start discards any block still being gathered.
    incoming = std::make_unique<Incoming>();
    incoming->dataType = dataType (p);
    incoming->remaining = totalLength (p);
    incoming->crc = crc (p);
    answer (kPacketStartAck, dataType (p), blockNumber (p));
}

void DevicePeer::handleData (const Packet& packet)
{
    const auto* p = packet.data();
    // A data packet is ignored when no block is under way or when it is numbered 0. Any other
    // number is accepted without a sequence check.
    if (incoming == nullptr || blockNumber (p) == 0)
        return;
    // Only the bytes still expected are taken, so padding after the end of the last packet is
    // ignored.
    const auto chunk = std::min (incoming->remaining, kDataPerPacket);
    incoming->bytes.insert (incoming->bytes.end(), p + kDataOffset, p + kDataOffset + chunk);
    incoming->remaining -= chunk;
    if (incoming->remaining > 0)
    {
        answer (kPacketDataAck, dataType (p), blockNumber (p));
        return;
    }

    auto done = std::move (incoming);
    const bool crcMatched = crc16Xmodem (done->bytes.data(), done->bytes.size()) == done->crc;
    // A zero-length block finishes on its first data packet, with the CRC taken over no bytes.
    answer (crcMatched ? kPacketComplete : kPacketError, dataType (p), blockNumber (p));
    // A connection that closed with the verdict is an unplug in the middle of the
    // exchange: the device forgets the request, so that no answer to it can go out on
    // the next connection, to a computer that never asked.
    if (! crcMatched || ! socket->isConnected())
        return;

    Listener* l = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        l = listener;
    }
    if (l != nullptr)
        l->blockReceived (done->dataType, done->bytes);
}

void DevicePeer::handleAnswer (const Packet& packet)
{
    if (outgoing == nullptr)
        return;
    const auto cmd = command (packet.data());
    // An error packet ends the outgoing block at any stage.
    if (cmd == kPacketError)
    {
        finishOutgoing (SendResult::rejected);
        return;
    }
    // An answer that does not fit the current stage is ignored, and the deadline keeps running.
    switch (outgoing->awaiting)
    {
        case Outgoing::startAck:
            if (cmd == kPacketStartAck)
                sendNextDataPacket();
            break;
        case Outgoing::dataAck:
            if (cmd == kPacketDataAck)
                sendNextDataPacket();
            break;
        case Outgoing::verdict:
            if (cmd == kPacketComplete)
                finishOutgoing (SendResult::delivered);
            break;
    }
}

void DevicePeer::startNextOutgoing()
{
    // Only one block is in flight at a time; the rest wait in sendQueue in posting order.
    if (outgoing != nullptr || sendQueue.empty() || ! socket->isConnected())
        return;
    outgoing = std::make_unique<Outgoing>();
    outgoing->dataType = sendQueue.front().first;
    outgoing->bytes = std::move (sendQueue.front().second);
    sendQueue.pop_front();

    Packet start {};
    setStart (start.data(), outgoing->dataType, static_cast<std::uint32_t> (outgoing->bytes.size()),
              crc16Xmodem (outgoing->bytes.data(), outgoing->bytes.size()));
    outgoing->awaiting = Outgoing::startAck;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Read under the mutex because setAnswerTimeoutMs may change it from another thread.
        outgoing->deadline = Clock::now() + std::chrono::milliseconds (answerTimeoutMs);
    }
    transmit (start);
}

void DevicePeer::sendNextDataPacket()
{
    auto& o = *outgoing;
    Packet data {};
    // The last packet carries the remainder. A block worth two and a half packets goes out as
    // packets 1, 2 and 3; the third is half full and then awaits the verdict. An empty block still
    // sends one data packet.
    const auto chunk = std::min (o.bytes.size() - o.offset, kDataPerPacket);
    setHeader (data.data(), kPacketData, o.dataType, o.nextBlock++);
    if (chunk > 0)
        std::memcpy (data.data() + kDataOffset, o.bytes.data() + o.offset, chunk);
    o.offset += chunk;
    o.awaiting = o.offset == o.bytes.size() ? Outgoing::verdict : Outgoing::dataAck;
    {
        const std::lock_guard<std::mutex> guard (lock);
        o.deadline = Clock::now() + std::chrono::milliseconds (answerTimeoutMs);
    }
    transmit (data);
}

void DevicePeer::finishOutgoing (SendResult result)
{
    // outgoing is cleared before the listener runs, so a block that the listener queues can start
    // on the next pass.
    auto done = std::move (outgoing);
    Listener* l = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        l = listener;
    }
    if (l != nullptr && done != nullptr)
        l->blockSent (done->dataType, result);
}

void DevicePeer::checkAnswerTimeout()
{
    if (outgoing != nullptr && Clock::now() >= outgoing->deadline)
        finishOutgoing (SendResult::noAnswer);
}

bool DevicePeer::transmit (Packet packet)
{
    PacketObserver o;
    switch (filterPacket (Direction::toComputer, packet, o))
    {
        case PacketAction::closeConnection: return false;
        // A dropped packet counts as sent, so the handshake goes on as if the computer had lost
        // it. For closeConnection, filterPacket has already dropped the connection.
        case PacketAction::drop: return true;
        case PacketAction::pass: break;
    }
    std::uint8_t report[kReportLength];
    // Each report starts with a zero byte ahead of the packet, matching the byte serveConnection
    // skips on input.
    report[0] = 0x00;
    std::memcpy (report + 1, packet.data(), kReadLength);
    if (! socket->sendMessage (report, kReportLength))
    {
        dropConnection();
        return false;
    }
    if (o)
        o (Direction::toComputer, packet);
    return true;
}

void DevicePeer::answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block)
{
    Packet p {};
    setHeader (p.data(), cmd, type, block);
    transmit (p);
}

void DevicePeer::dropConnection()
{
    // Repeated calls while unconnected return here, so the listener hears of each close only once.
    if (socket == nullptr || ! socket->isConnected())
        return;
    socket->disconnect();
    connected = false;
    incoming.reset();
    // The block in flight fails first, then each queued block in order, all reported as
    // disconnected; connectionClosed comes last.
    if (outgoing != nullptr)
        finishOutgoing (SendResult::disconnected);
    while (! sendQueue.empty())
    {
        const auto type = sendQueue.front().first;
        sendQueue.pop_front();
        Listener* l = nullptr;
        {
            const std::lock_guard<std::mutex> guard (lock);
            l = listener;
        }
        if (l != nullptr)
            l->blockSent (type, SendResult::disconnected);
    }
    Listener* l = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        l = listener;
    }
    if (l != nullptr)
        l->connectionClosed();
}
} // namespace quillby::sim
