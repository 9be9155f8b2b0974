#pragma once
// The device side of the packet handshake, listening on the simulated device's
// socket (PeerSocket: a Unix socket, or a named pipe on Windows; one connection at a time; the next is accepted after
// the previous one closed). It receives whole blocks from the computer (start packet,
// acknowledged data packets, CRC verdict) and sends blocks of its own, one at a time
// in the order they were queued. Fault hooks can alter, drop or inject packets and
// close the connection.
//
// Threads: every public operation may be called from any thread, including from the
// listener's callbacks. Listener callbacks, filters and observers run on the peer's
// own thread, one at a time.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/HidPacket.h"

namespace quillby::sim
{
class PeerSocket;

class DevicePeer
{
public:
    enum class Direction
    {
        fromComputer,
        toComputer
    };

    enum class SendResult
    {
        delivered,    ///< the computer answered the last data packet with 0xAE
        rejected,     ///< the computer answered 0xAF
        noAnswer,     ///< no answer within the answer time-out
        disconnected  ///< the connection closed first
    };

    enum class PacketAction
    {
        pass,           ///< send it (or, for a packet from the computer, handle it)
        drop,           ///< as if it never travelled
        closeConnection ///< drop it and close the connection (an unplug)
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void connectionOpened() {}
        virtual void connectionClosed() {}
        /** A complete block from the computer whose CRC matched (it was answered 0xAE). */
        virtual void blockReceived (std::uint8_t /*dataType*/, const std::vector<std::uint8_t>& /*bytes*/) {}
        /** The end of a block queued with sendBlock. */
        virtual void blockSent (std::uint8_t /*dataType*/, SendResult /*result*/) {}
    };

    /** Sees every packet before it is handled or sent; may change a packet to be sent. */
    using PacketFilter = std::function<PacketAction (Direction, hidpacket::Packet&)>;
    /** Sees every packet that actually travelled, after the filter. */
    using PacketObserver = std::function<void (Direction, const hidpacket::Packet&)>;

    explicit DevicePeer (std::string socketPath, Listener* listener = nullptr);
    ~DevicePeer(); // stops

    /** Creates the socket and starts serving; false when the socket cannot be made. */
    bool start();
    void stop();

    bool isConnected() const;
    const std::string& getSocketPath() const noexcept { return socketPath; }

    /** Queues a block for the computer. */
    void sendBlock (std::uint8_t dataType, std::vector<std::uint8_t> bytes);
    /** Sends one packet as it is, outside any transfer. */
    void sendRawPacket (const hidpacket::Packet& packet);
    /** Closes the current connection, as an unplug; the next connection is accepted. */
    void closeConnection();

    void setListener (Listener* listener);
    void setPacketFilter (PacketFilter filter);
    void setPacketObserver (PacketObserver observer);
    /** How long the peer waits for each answer to its own packets (default 10000 ms). */
    void setAnswerTimeoutMs (int ms);

    static constexpr int kDefaultAnswerTimeoutMs = 10000;

private:
    struct Command;
    struct Incoming;
    struct Outgoing;

    void post (Command command);
    void run();
    void serveConnection();
    void runCommands();
    /** Runs the packet filter (closing the connection when it says so) and hands out the observer. */
    PacketAction filterPacket (Direction direction, hidpacket::Packet& packet, PacketObserver& observer);
    void handlePacket (hidpacket::Packet& packet);
    void handleStart (const hidpacket::Packet& packet);
    void handleData (const hidpacket::Packet& packet);
    void handleAnswer (const hidpacket::Packet& packet);
    void startNextOutgoing();
    void sendNextDataPacket();
    void finishOutgoing (SendResult result);
    void checkAnswerTimeout();
    bool transmit (hidpacket::Packet packet);
    void answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block);
    void dropConnection();
    int pollTimeoutMs() const;

    const std::string socketPath;
    std::unique_ptr<PeerSocket> socket; // set and cleared under the lock; used by the peer thread
    std::thread thread;
    std::atomic<bool> running { false };
    std::atomic<bool> connected { false };

    mutable std::mutex lock; // guards everything below that other threads touch
    std::deque<Command> commands;
    Listener* listener = nullptr;
    PacketFilter filter;
    PacketObserver observer;
    int answerTimeoutMs = kDefaultAnswerTimeoutMs;

    // Peer thread only.
    std::unique_ptr<Incoming> incoming;
    std::unique_ptr<Outgoing> outgoing;
    std::deque<std::pair<std::uint8_t, std::vector<std::uint8_t>>> sendQueue;
};
} // namespace quillby::sim
