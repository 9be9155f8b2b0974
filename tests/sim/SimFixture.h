#pragma once
// The simulated device in-process on a real socket, and a computer side made of the
// transfer engine and a small script of each exchange: send a block, wait for the
// device's answer block. Teardown follows the application's order (engine stopped and
// deleted first).
#include <gtest/gtest.h>

#include "SimDevice.h"
#include "TestSupport.h"
#include "devicelink/engine/HidDeviceManager.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace quillby::test
{
using quillby::sim::Bytes;

/** Every line the device logs. */
class LogLines
{
public:
    void add (const std::string& line)
    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.push_back (line);
    }
    /** Lines that contain the text. */
    int count (const std::string& text) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (const auto& l : lines)
            n += l.find (text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> lines;
};

/** The engine's listener: what arrived from the device and how sends ended. */
class ComputerRecorder : public HidDeviceManager::IHidDeviceManagerListener
{
public:
    struct Received
    {
        HidDeviceManager::eResult result;
        std::uint8_t dataType;
        Bytes bytes;
    };

    void onHidConnected (juce::StringArray&) override { ++connects; }
    void onHidDisconnected (juce::StringArray&) override { ++disconnects; }
    void onHidSendCompleted (HidDeviceManager::eResult result) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sendResults.push_back (result);
    }
    void onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t dataType, const juce::MemoryBlock& bytes) override
    {
        const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back ({ result, dataType, Bytes (b, b + bytes.getSize()) });
    }

    std::vector<Received> receives() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }
    std::vector<HidDeviceManager::eResult> sends() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return sendResults;
    }

    std::atomic<int> connects { 0 };
    std::atomic<int> disconnects { 0 };

private:
    mutable std::mutex lock;
    std::vector<HidDeviceManager::eResult> sendResults;
    std::vector<Received> received;
};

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
    /** The next answer without sending anything first. */
    std::optional<Bytes> nextAnswer (std::size_t alreadySeen, int timeoutMs = 20000);

    TempFolder folder;
    std::string socketPath;
    juce::File stateFolder;
    LogLines deviceLog;
    ComputerRecorder computer;
    std::unique_ptr<sim::SimDevice> device;
    HidDeviceManager* engine = nullptr;
};
} // namespace quillby::test
