#pragma once
// The simulated device: the firmware, its store and its faults behind the device side
// of the packet handshake on the simulated device's socket. Tests run it in-process;
// the quillby-sim program runs one until it is told to stop.
//
// Threads: start, stop, the fault setters, snapshot and disconnect from any thread
// (not from the device's own callbacks). Requests are answered on the peer's thread.
#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <string>

#include "DeviceFirmware.h"
#include "DeviceStore.h"
#include "FaultInjector.h"
#include "FaultSettings.h"
#include "SimLog.h"
#include "peer/DevicePeer.h"

namespace quillby::sim
{
class SimDevice : private DevicePeer::Listener
{
public:
    struct Options
    {
        std::string socketPath;
        juce::File stateFolder;
        FaultSettings faults;
        SimLog::Sink logSink; ///< empty: standard output
    };

    /** A copy of what the device holds, for tests and tools. */
    struct Snapshot
    {
        std::map<int, ProjectRecord> projects;
        std::map<int, ChordsetRecord> chordsets;
        DeviceSettings settings;
        Bytes currentPattern;
        int remainingProjects = 0;
        int remainingPatterns = 0;
        int remainingChordsets = 0;
    };

    explicit SimDevice (Options options);
    ~SimDevice() override; // stops

    /** Opens (or seeds) the state folder and listens on the socket; false on failure. */
    bool start();
    void stop();

    bool isConnected() const;
    /** Closes the current connection, as an unplug. */
    void disconnect();

    /** The faults; their setters take effect from the next request or packet. */
    FaultInjector& faults() noexcept { return faultInjector; }
    /** The device's log, for the parts of the program that speak beside it. */
    SimLog& getLog() noexcept { return log; }

    Snapshot snapshot() const;
    const std::string& getSocketPath() const noexcept { return options.socketPath; }

    /** $XDG_RUNTIME_DIR/quillby-sim.sock, or /tmp/quillby-sim-<uid>.sock without it. */
    static std::string defaultSocketPath();
    /** $XDG_DATA_HOME/quillby-sim, or ~/.local/share/quillby-sim. */
    static juce::File defaultStateFolder();

private:
    void connectionOpened() override;
    void connectionClosed() override;
    void blockReceived (std::uint8_t dataType, const std::vector<std::uint8_t>& bytes) override;
    void blockSent (std::uint8_t dataType, DevicePeer::SendResult result) override;

    DevicePeer::PacketAction filterPacket (DevicePeer::Direction direction, hidpacket::Packet& packet);
    void observePacket (DevicePeer::Direction direction, const hidpacket::Packet& packet);

    const Options options;
    SimLog log;
    FaultInjector faultInjector;
    mutable std::mutex lock; // the store and the firmware
    DeviceStore store;
    DeviceFirmware firmware;
    std::unique_ptr<DevicePeer> peer;
};
} // namespace quillby::sim
