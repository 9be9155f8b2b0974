/*
 * Provides the shared setup for request-layer tests: a scripted device that answers each block
 * from queued replies, and two listeners that write every callback into one event log. SetUp wires
 * the device to the peer, takes the engine and request-layer singletons, and registers both
 * listeners before making the request layer the engine's listener. It then waits for the first
 * connection. TearDown stops the engine before deleting the request layer and stopping the peer.
 * Tests drive requests through the manager and check the log and the blocks the device recorded.
 */
#pragma once
// The request layer on the engine, connected over the real socket to a scripted device
// built on the peer. Two listeners record every callback into one shared log.
#include "EngineFixture.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "devicelink/requests/RequestCodes.h"

#include <map>

namespace quillby::test
{
/** Answers each block from the computer with the next scripted answer for its data type. */
class ScriptedDevice : public PeerRecorder
{
public:
    // Not owned. blockReceived dereferences it whenever an answer is queued, so it must be set
    // before any block arrives; SetUp does this before installing the listener.
    quillby::sim::DevicePeer* peer = nullptr;

    // Appends to the queue for this data type, so answers are used in call order. For example,
    // scripting {A} and then {B} answers the first block with A and the second with B.
    void script (std::uint8_t dataType, std::vector<std::vector<std::uint8_t>> answers)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& queue = scripted[dataType];
        for (auto& a : answers)
            queue.push_back (std::move (a));
    }

    // Records the block before looking for an answer, so received() also lists blocks that got no
    // reply. The answer is taken under the lock but sent after the lock is released, so script()
    // on another thread never waits on a send.
    void blockReceived (std::uint8_t dataType, const std::vector<std::uint8_t>& bytes) override
    {
        PeerRecorder::blockReceived (dataType, bytes);
        std::vector<std::uint8_t> answer;
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto& queue = scripted[dataType];
            // With nothing scripted, the block stays unanswered. operator[] leaves an empty queue
            // for this type behind.
            if (queue.empty())
                return;
            answer = std::move (queue.front());
            queue.pop_front();
        }
        peer->sendBlock (dataType, std::move (answer));
    }

private:
    std::mutex lock;
    // One first-in, first-out queue of answers per data type.
    std::map<std::uint8_t, std::deque<std::vector<std::uint8_t>>> scripted;
};

class EventLog
{
public:
    void add (const juce::String& e)
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.add (e);
    }
    // Returns a copy taken under the lock, so callers can iterate over it without holding the
    // lock.
    juce::StringArray all() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return events;
    }
    bool contains (const juce::String& e) const { return all().contains (e); }
    // Counts exact matches on a snapshot. For example, after an initial connection and an unplug,
    // count("first:connectionChanged") is 2.
    int count (const juce::String& e) const
    {
        int n = 0;
        for (auto& x : all())
            n += x == e ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex lock;
    juce::StringArray events;
};

class RecordingListener : public HidSequenceManagerListener
{
public:
    // The name prefixes every entry, so both listeners can share one log and their relative order
    // stays visible. The log is referenced, not owned, and must outlive the listener.
    RecordingListener (juce::String listenerName, EventLog& eventLog) : name (std::move (listenerName)), log (eventLog) {}

    void connectionChanged() override { add ("connectionChanged"); }
    // For example, type 1 with result 3 is logged as "sendError(0x01,3)" after the name prefix.
    void sendErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override { add (juce::String::formatted ("sendError(0x%02x,%d)", t, r)); }
    void receiveErrorOccurred (std::uint8_t t, HidDeviceManager::eResult r) override { add (juce::String::formatted ("receiveError(0x%02x,%d)", t, r)); }
    void deleteProjectResponsed (int c) override { add ("deleteProject(" + juce::String (c) + ")"); }
    void renameProjectResponsed (int c) override { add ("renameProject(" + juce::String (c) + ")"); }
    void deleteChordsetResponsed (int c) override { add ("deleteChordset(" + juce::String (c) + ")"); }
    void renameChordsetResponsed (int c) override { add ("renameChordset(" + juce::String (c) + ")"); }
    void queryExportProjectResponsed (int c) override { add ("queryExportProject(" + juce::String (c) + ")"); }
    void queryExportChordsetResponsed (int c) override { add ("queryExportChordset(" + juce::String (c) + ")"); }
    void readProjectFileErrorOccurred() override { add ("readProjectFileError"); }
    void readChordsetFileErrorOccurred() override { add ("readChordsetFileError"); }
    void deleteProjectRequestStarted() override { add ("deleteProjectStarted"); }
    void renameProjectRequestStarted() override { add ("renameProjectStarted"); }
    void deleteChordsetRequestStarted() override { add ("deleteChordsetStarted"); }
    void renameChordsetRequestStarted() override { add ("renameChordsetStarted"); }
    void exportProjectDataRequestStarted() override { add ("exportProjectStarted"); }
    void exportChordsetDataRequestStarted() override { add ("exportChordsetStarted"); }

private:
    // Entries take the form "name:event", for example "second:deleteProject(174)".
    void add (const juce::String& e) { log.add (name + ":" + e); }
    const juce::String name;
    EventLog& log;
};

class RequestFixture : public VirtualDeviceFixture
{
protected:
    // The base sets up the peer first. The device needs it for answering before it becomes the
    // peer's listener.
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
        // The request layer is made the engine's listener only after both recording listeners are
        // registered, so they hear the first connectionChanged.
        engine->setListener (manager);
        // Requires exactly one connection callback from the first listener, and that the manager
        // reports itself connected, before any test body runs.
        ASSERT_TRUE (pumpUntil ([this] { return events.count ("first:connectionChanged") == 1 && manager->isConnected(); }));
    }

    void TearDown() override
    {
        // The application's shut-down order: engine stopped and deleted, then the request layer.
        shutDownEngine();
        // The engine's listener is gone by this point, so deleting the singleton cannot race with
        // engine callbacks. The pointer is then cleared so that it does not dangle.
        HidSequenceManager::deleteInstance();
        manager = nullptr;
        // The peer stops before the base TearDown releases its resources.
        peer->stop();
        VirtualDeviceFixture::TearDown();
    }

    // A threshold, not an exact count: earlier matching events count toward it.
    bool waitForEvent (const juce::String& e, int count = 1)
    {
        return pumpUntil ([&] { return events.count (e) >= count; });
    }

    // Keeps the order in which the device received the blocks and drops those of other types.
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
    // Registered first, so it is also the last to hear a broadcast (see the send-error test).
    RecordingListener first { "first", events };
    RecordingListener second { "second", events };
    // Singleton handed out by getInstance and not owned here; TearDown deletes it through
    // deleteInstance.
    HidSequenceManager* manager = nullptr;
};
} // namespace quillby::test
