// Throughput of the transfer engine for a 1 MiB block over the simulated device's
// socket, computer to device and device to computer, against the device-side peer.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "devicelink/engine/HidDeviceManager.h"
#include "devicelink/hid/VirtualDeviceTransport.h"
#include "infra/Log.h"
#include "peer/DevicePeer.h"

#include <cstdlib>
#include <vector>

namespace
{
constexpr std::size_t kBlockBytes = 1024 * 1024;
constexpr int kTransferLimitMs = 120000;

// Serves as the listener for both ends: the engine's callbacks signal engineSide once its own send
// or receive finishes, and the peer's blockReceived signals peerSide once the device side holds a
// whole block, so one send iteration ends only when both sides have seen the block.
class Completion : public HidDeviceManager::IHidDeviceManagerListener, public quillby::sim::DevicePeer::Listener
{
public:
    void onHidConnected (juce::StringArray&) override { connected.signal(); }
    void onHidSendCompleted (HidDeviceManager::eResult result) override
    {
        sendResult = result;
        engineSide.signal();
    }
    void onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t, const juce::MemoryBlock& bytes) override
    {
        recvResult = result;
        recvBytes = bytes.getSize();
        engineSide.signal();
    }
    void blockReceived (std::uint8_t, const std::vector<std::uint8_t>&) override { peerSide.signal(); }

    // Constructed as manual-reset, so once the connection is reported it stays signalled and
    // main's repeated wait (0) polls can all see it; engineSide and peerSide reset on each
    // successful wait, so every iteration consumes exactly one signal.
    juce::WaitableEvent connected { true };
    juce::WaitableEvent engineSide;
    juce::WaitableEvent peerSide;
    // Start at -1 rather than 0, so a result that was never reported cannot pass for success,
    // which the iterations test as 0.
    std::atomic<int> sendResult { -1 };
    std::atomic<int> recvResult { -1 };
    std::atomic<std::size_t> recvBytes { 0 };
};

Completion completion;
quillby::sim::DevicePeer* peer = nullptr;
std::vector<std::uint8_t> block (kBlockBytes);

void BM_EngineSend1MiB (benchmark::State& state)
{
    const juce::MemoryBlock data (block.data(), block.size());
    for (auto _ : state)
    {
        // Each check runs only if the one before it passed: a send the engine refuses, a timeout
        // on either side, or a nonzero send result skips the rest of the run.
        if (! HidDeviceManager::getInstance()->send (0x05, data) || ! completion.engineSide.wait (kTransferLimitMs)
            || ! completion.peerSide.wait (kTransferLimitMs) || completion.sendResult.load() != 0)
        {
            state.SkipWithError ("send failed");
            break;
        }
    }
    // Counts every iteration as one full MiB, so the report shows throughput rather than only time
    // per iteration.
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (kBlockBytes));
}

void BM_EngineRecv1MiB (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Only the engine side is awaited here, and the byte count it reports must equal the
        // block, so a short or split delivery fails the run.
        peer->sendBlock (0x53, block);
        if (! completion.engineSide.wait (kTransferLimitMs) || completion.recvResult.load() != 0
            || completion.recvBytes.load() != kBlockBytes)
        {
            state.SkipWithError ("receive failed");
            break;
        }
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (kBlockBytes));
}

BENCHMARK (BM_EngineSend1MiB)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EngineRecv1MiB)->Unit (benchmark::kMillisecond)->UseRealTime();

// The per-report traces would otherwise go to standard error and measure the terminal.
void discardDebugOutput (const juce::String&) {}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    infra::LogTestHooks::setDebugOutputSink (&discardDebugOutput);
    juce::ScopedJuceInitialiser_GUI juceLibrary;

    const auto folder = juce::File::createTempFile ("quillby-bench");
    folder.createDirectory();
    const auto socketPath = folder.getChildFile ("quillby.sock").getFullPathName().toStdString();
    ::setenv (corio::VirtualDeviceTransport::kEnvironmentVariable, socketPath.c_str(), 1);

    // Fills the shared block with a changing byte pattern, for example i = 1 gives 38 and i = 9
    // gives 286, truncated to 30.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t> (i * 31u + 7u);

    // The peer listens on the socket path set just above, and it is started before the engine
    // exists, so the engine's poll has a device to find.
    quillby::sim::DevicePeer devicePeer (socketPath, &completion);
    peer = &devicePeer;
    int status = 1;
    if (devicePeer.start())
    {
        auto* engine = HidDeviceManager::getInstance();
        // Set before the pumping loop, so that onHidConnected reaches completion during the wait.
        engine->setListener (&completion);
        // The engine finds the device on its poll, which runs on this (the message) thread.
        for (int waited = 0; waited < 10000 && ! completion.connected.wait (0); waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The benchmarks run only after a connection within about ten seconds; otherwise status
        // stays 1.
        if (completion.connected.wait (0))
        {
            benchmark::RunSpecifiedBenchmarks();
            status = 0;
        }
        // The engine is stopped and deleted before the peer is stopped, so no transfer runs
        // against a closed peer.
        engine->stop();
        HidDeviceManager::deleteInstance();
    }
    devicePeer.stop();
    folder.deleteRecursively();
    benchmark::Shutdown();
    return status;
}
