/*
 * Runs the simulated device in-process on a temporary socket and drives the transfer engine
 * against it, with 'computer' recording the engine's callbacks. SetUp fixes the paths and socket
 * settings. startDevice and connectEngine bring the two sides up. sendBlock, exchange and
 * nextAnswer find their results by index into the recorder's lists, using counts taken before the
 * send. TearDown clears the line hook and stops the engine before the device it talks to.
 */
#include "SimFixture.h"

#include "devicelink/engine/HidTransferThread.h"
#include "devicelink/hid/VirtualDeviceTransport.h"
#include "infra/Log.h"

namespace quillby::test
{
namespace
{
    // The engine traces every report to the debugger output; far too much for a test log.
    void discardDebugOutput (const juce::String&) {}
} // namespace

void SimFixture::SetUp()
{
    socketPath = (folder / "sim.sock").getFullPathName().toStdString();
    stateFolder = folder / "state";
    socketSettings.emplace (socketPath, kAnswerWaitMs);
    infra::LogTestHooks::setDebugOutputSink (&discardDebugOutput);
}

void SimFixture::TearDown()
{
    // Cleared first so that the device thread stops calling into test code while the rest shuts
    // down.
    onDeviceLine ({});
    shutDownEngine();
    device.reset();
    socketSettings.reset();
    infra::LogTestHooks::setDebugOutputSink (nullptr);
}

sim::SimDevice::Options SimFixture::options (sim::FaultSettings faults)
{
    sim::SimDevice::Options o;
    o.socketPath = socketPath;
    o.stateFolder = stateFolder;
    o.faults = std::move (faults);
    // Runs on the device's thread; the hook is read under hookLock so that onDeviceLine can swap
    // it while lines arrive.
    o.logSink = [this] (const std::string& line) {
        deviceLog.add (line);
        const std::lock_guard<std::mutex> guard (hookLock);
        if (deviceLineHook)
            deviceLineHook (line);
    };
    return o;
}

void SimFixture::onDeviceLine (std::function<void (const std::string&)> hook)
{
    const std::lock_guard<std::mutex> guard (hookLock);
    deviceLineHook = std::move (hook);
}

void SimFixture::startDevice (sim::FaultSettings faults)
{
    // The earlier device is destroyed before the new one is built, since both use the same socket
    // path.
    device.reset();
    device = std::make_unique<sim::SimDevice> (options (std::move (faults)));
    ASSERT_TRUE (device->start());
}

void SimFixture::connectEngine()
{
    engine = HidDeviceManager::getInstance();
    engine->setListener (&computer);
    // Taken before the wait, so only a connection made after this call counts.
    const int before = computer.connects.load();
    // Without an in-process device the program on the socket is the device.
    ASSERT_TRUE (pumpUntil ([&] { return computer.connects.load() > before && (device == nullptr || device->isConnected()); }));
}

void SimFixture::shutDownEngine()
{
    test::shutDownEngine (engine);
}

bool SimFixture::startSending (std::uint8_t dataType, const Bytes& bytes)
{
    const juce::MemoryBlock block (bytes.data(), bytes.size());
    // The engine refuses a send while the answer to the previous block is still being handed over.
    const bool started = pumpUntil ([&] { return engine->send (dataType, block); });
    EXPECT_TRUE (started);
    return started;
}

HidDeviceManager::eResult SimFixture::sendBlock (std::uint8_t dataType, const Bytes& bytes)
{
    // Counted before the send, so sends[before] is this block's own result: after two earlier
    // sends, the third entry is read.
    const auto before = computer.sends().size();
    startSending (dataType, bytes);
    EXPECT_TRUE (pumpUntil ([&] { return computer.sends().size() > before; }));
    const auto sends = computer.sends();
    // When no send result arrived within the wait, kResultCancel is returned.
    return sends.size() > before ? sends[before] : HidDeviceManager::kResultCancel;
}

std::optional<Bytes> SimFixture::exchange (std::uint8_t dataType, const Bytes& bytes, int timeoutMs)
{
    // Counted before sending, because the answer can arrive before sendBlock returns.
    const auto seen = computer.receives().size();
    if (sendBlock (dataType, bytes) != HidDeviceManager::kResultSuccess)
        return std::nullopt;
    return nextAnswer (seen, timeoutMs);
}

std::optional<Bytes> SimFixture::nextAnswer (std::size_t alreadySeen, int timeoutMs)
{
    if (! pumpUntil ([&] { return computer.receives().size() > alreadySeen; }, timeoutMs))
        return std::nullopt;
    const auto r = computer.receives()[alreadySeen];
    // An answer whose receive failed is treated like a timeout and gives no bytes.
    if (r.result != HidDeviceManager::kResultSuccess)
        return std::nullopt;
    return r.bytes;
}
} // namespace quillby::test
