#pragma once
// Applies the requested faults: request-level ones (busy, refusal, no room, pattern
// version, malformed answer lengths) are asked for by the firmware and the device;
// packet-level ones (CRC errors, silence, disconnect, delay) act in the peer's packet
// filter. Counted faults are used up as they fire.
//
// Threads: setters from any thread; the rest on the peer's thread.
#include <mutex>
#include <vector>

#include "FaultSettings.h"
#include "SimLog.h"
#include "peer/DevicePeer.h"

namespace quillby::sim
{
class FaultInjector
{
public:
    explicit FaultInjector (SimLog& log);

    /** Replaces every fault; packet counts start again from now. */
    void apply (const FaultSettings& settings);
    FaultSettings current() const;

    void setBusyRequests (int count);
    void setRefusedRequests (int count);
    /** Answers the Nth request of the data type from now (1: the next one) "busy" / refused, once. */
    void busyNthRequestOf (std::uint8_t dataType, int n);
    void refuseNthRequestOf (std::uint8_t dataType, int n);
    void setNoRoom (bool on);
    void setCrcErrors (int count);
    void setSilenceAfterPackets (int count);
    void setDisconnectAfterPackets (int count);
    void setPacketDelayMs (int ms);
    void setPatternVersion (std::uint16_t version);
    void setMalformedAnswer (std::uint8_t dataType, AnswerLength length);

    /** True (and one fewer left) when this request, of the data type, is to be answered "busy". */
    bool takeBusy (std::uint8_t dataType);
    /** True (and one fewer left) when this request, of the data type, is to be refused. */
    bool takeRefusal (std::uint8_t dataType);
    bool noRoom() const;
    std::uint16_t patternVersion() const;
    /** Bends an answer of the data type as requested; true when it changed. */
    bool shapeAnswer (std::uint8_t dataType, std::vector<std::uint8_t>& bytes) const;

    /** The peer's packet filter. */
    DevicePeer::PacketAction filterPacket (DevicePeer::Direction direction, hidpacket::Packet& packet);
    /** A silence lasts until the connection closes. */
    void connectionClosed();

private:
    SimLog& log;
    mutable std::mutex lock;
    FaultSettings settings;
    bool silent = false;
};
} // namespace quillby::sim
