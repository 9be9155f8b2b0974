#pragma once
// The simulated device in-process on a real socket, and a computer side made of the
// transfer engine and a small script of each exchange: send a block, wait for the
// device's answer block. Teardown follows the application's order (engine stopped and
// deleted first).
#include <gtest/gtest.h>

#include "DeviceSocketSettings.h"
#include "EngineRecorder.h"
#include "SimDevice.h"
#include "TestSupport.h"
#include "devicelink/engine/HidDeviceManager.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace quillby::test
{
using quillby::sim::Bytes;

class SimFixture : public ::testing::Test
{
protected:
    /** Short enough that a silent device is noticed quickly, long enough for ASan. */
    static constexpr int kAnswerWaitMs = 1000;

    void SetUp() override;
    void TearDown() override;

    sim::SimDevice::Options options (sim::FaultSettings faults = {});
    /** Starts the in-process device (stopping an earlier one). */
    void startDevice (sim::FaultSettings faults = {});
    /** Starts the engine with the recorder as its listener and waits for the connection. */
    void connectEngine();
    void shutDownEngine();

    /** Hands a block to the engine, waiting while it is busy; false when it never took it. */
    bool startSending (std::uint8_t dataType, const Bytes& bytes);
    /** Hands a block to the engine (waiting while it is busy) and waits for the send to end. */
    HidDeviceManager::eResult sendBlock (std::uint8_t dataType, const Bytes& bytes);
    /** Sends a block and waits for the device's next answer; none when no answer came. */
    std::optional<Bytes> exchange (std::uint8_t dataType, const Bytes& bytes, int timeoutMs = 20000);
    /** Calls 'hook' on the device's thread with each line the device logs, as it logs it:
        a "-> " line comes before that answer leaves, a "<- " line when a block arrived.
        Whatever the hook hands to the request layer is therefore there before the answer.
        An empty hook removes it. */
    void onDeviceLine (std::function<void (const std::string&)> hook);

    /** The next answer without sending anything first. */
    std::optional<Bytes> nextAnswer (std::size_t alreadySeen, int timeoutMs = 20000);

    TempFolder folder;
    std::string socketPath;
    std::optional<DeviceSocketSettings> socketSettings;
    juce::File stateFolder;
    LineLog deviceLog;
    EngineRecorder computer;
    std::unique_ptr<sim::SimDevice> device;
    HidDeviceManager* engine = nullptr;

private:
    std::mutex hookLock;
    std::function<void (const std::string&)> deviceLineHook;
};
} // namespace quillby::test
