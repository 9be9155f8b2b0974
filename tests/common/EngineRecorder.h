/*
 * Connection callbacks only bump atomic counters, while send and receive completions append to
 * vectors under one mutex. The accessors return copies taken under that lock, so a test thread can
 * read results while the engine keeps calling back.
 */
#pragma once
// A transfer-engine listener that records every callback, for tests that drive the
// engine against a device on the socket. Callbacks arrive on the engine's threads.
#include "devicelink/engine/HidDeviceManager.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace quillby::test
{
/** Records every engine callback. */
class EngineRecorder : public HidDeviceManager::IHidDeviceManagerListener
{
public:
    struct Received
    {
        HidDeviceManager::eResult result;
        std::uint8_t dataType;
        std::vector<std::uint8_t> bytes;
    };

    // The counters are atomic, so these callbacks take no lock and tests can poll connects and
    // disconnects directly.
    void onHidConnected (juce::StringArray&) override { ++connects; }
    void onHidDisconnected (juce::StringArray&) override { ++disconnects; }
    void onHidSendCompleted (HidDeviceManager::eResult result) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sendResults.push_back (result);
    }
    void onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t dataType, const juce::MemoryBlock& bytes) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The block's bytes are copied into a vector, so the record does not depend on the memory
        // block once the callback returns.
        const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
        received.push_back ({ result, dataType, std::vector<std::uint8_t> (b, b + bytes.getSize()) });
    }

    std::vector<HidDeviceManager::eResult> sends() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A copy is returned, so the caller iterates without holding the lock.
        return sendResults;
    }
    std::vector<Received> receives() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }

    std::atomic<int> connects { 0 };
    std::atomic<int> disconnects { 0 };

private:
    mutable std::mutex lock;
    std::vector<HidDeviceManager::eResult> sendResults;
    std::vector<Received> received;
};
} // namespace quillby::test
