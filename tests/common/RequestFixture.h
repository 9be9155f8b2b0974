#pragma once
// The request layer on the engine, connected over the real socket to a scripted device
// built on the peer. Two listeners record every callback into one shared log.
#include "EngineFixture.h"
#include "RecordingListener.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "devicelink/requests/RequestCodes.h"

#include <map>

namespace quillby::test
{
/** Answers each block from the computer with the next scripted answer for its data type. */
class ScriptedDevice : public PeerRecorder
{
public:
    quillby::sim::DevicePeer* peer = nullptr;

    void script (std::uint8_t dataType, std::vector<std::vector<std::uint8_t>> answers)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& queue = scripted[dataType];
        for (auto& a : answers)
            queue.push_back (std::move (a));
    }

    void blockReceived (std::uint8_t dataType, const std::vector<std::uint8_t>& bytes) override
    {
        PeerRecorder::blockReceived (dataType, bytes);
        std::vector<std::uint8_t> answer;
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto& queue = scripted[dataType];
            if (queue.empty())
                return;
            answer = std::move (queue.front());
            queue.pop_front();
        }
        peer->sendBlock (dataType, std::move (answer));
    }

private:
    std::mutex lock;
    std::map<std::uint8_t, std::deque<std::vector<std::uint8_t>>> scripted;
};

class RequestFixture : public VirtualDeviceFixture
{
protected:
    void SetUp() override
    {
        VirtualDeviceFixture::SetUp();
        device.peer = peer.get();
        peer->setListener (&device);
        // The application's start-up order: engine, request layer as its listener, pages.
        engine = HidDeviceManager::getInstance();
        manager = HidSequenceManager::getInstance();
        manager->addListener (&first);
        manager->addListener (&second);
        engine->setListener (manager);
        ASSERT_TRUE (pumpUntil ([this] { return events.count ("first:connectionChanged") == 1 && manager->isConnected(); }));
    }

    void TearDown() override
    {
        // The application's shut-down order: engine stopped and deleted, then the request layer.
        shutDownEngine();
        HidSequenceManager::deleteInstance();
        manager = nullptr;
        peer->stop();
        VirtualDeviceFixture::TearDown();
    }

    bool waitForEvent (const juce::String& e, int count = 1)
    {
        return pumpUntil ([&] { return events.count (e) >= count; });
    }

    std::vector<std::vector<std::uint8_t>> blocksOfType (std::uint8_t type) const
    {
        std::vector<std::vector<std::uint8_t>> result;
        for (auto& b : device.received())
            if (b.dataType == type)
                result.push_back (b.bytes);
        return result;
    }

    ScriptedDevice device;
    EventLog events;
    RecordingListener first { events, "first", RecordingListener::Starts::record };
    RecordingListener second { events, "second", RecordingListener::Starts::record };
    HidSequenceManager* manager = nullptr;
};
} // namespace quillby::test
