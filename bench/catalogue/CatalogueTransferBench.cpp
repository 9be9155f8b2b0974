// A 64-block project (block 0 and 63 pattern blocks) exported to and imported from the
// in-process simulated device through the whole stack: request layer, requestor pace,
// transfer engine, socket, device firmware, data managers and files. The requestor lets
// 50 ms pass between two hand-overs to the engine, so a transfer cannot take less than
// 50 ms per send: an export sends the query, 64 blocks and the end marker (66 sends,
// 3300 ms), an import the request and 64 verdicts (65 sends, 3250 ms). The counters
// show that floor beside the measured time.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "DemoContent.h"
#include "SimDevice.h"
#include "devicelink/hid/VirtualDeviceTransport.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "devicelink/requests/HidSequenceRequestor.h"
#include "infra/Log.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"
#include "storage/StorageSingletons.h"

#include <cstdlib>

namespace
{
constexpr int kFurtherBlocks = 63;
constexpr int kBlocks = kFurtherBlocks + 1;
constexpr int kSeededProject = 40;
constexpr int kTransferLimitMs = 60000;

class Results : public HidSequenceManagerListener
{
public:
    void importProjectDataResponsed (int c) override { finish (c); }
    void exportProjectDataResponsed (int c) override { finish (c); }
    void queryExportProjectResponsed (int c) override { finish (c); }
    void readProjectFileErrorOccurred() override { finish (-1); }
    void sendErrorOccurred (std::uint8_t, HidDeviceManager::eResult) override { finish (-2); }
    void receiveErrorOccurred (std::uint8_t, HidDeviceManager::eResult) override { finish (-3); }

    /** Makes the request and pumps the message loop (the progress timers and the
        "SendRequest" action live there) until its result arrives. */
    int run (const std::function<void()>& request)
    {
        done = false;
        request();
        const auto limit = juce::Time::getMillisecondCounter() + (juce::uint32) kTransferLimitMs;
        while (! done.load() && juce::Time::getMillisecondCounter() < limit)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return done.load() ? code.load() : -4;
    }

private:
    void finish (int c)
    {
        code = c;
        done = true;
    }
    std::atomic<bool> done { false };
    std::atomic<int> code { 0 };
};

Results results;
juce::File exportFile;

constexpr int kExportSends = 1 + kBlocks + 1; // query, blocks, end marker
constexpr int kImportSends = 1 + kBlocks;     // request, one verdict per block

void floorCounters (benchmark::State& state, int sends)
{
    state.counters["blocks"] = kBlocks;
    state.counters["floor_ms"] = sends * HidSequenceRequestor::kPaceMs;
}

void BM_ExportProject (benchmark::State& state)
{
    auto* manager = HidSequenceManager::getInstance();
    for (auto _ : state)
    {
        if (results.run ([&] { manager->requestQueryExportableProject (exportFile, kFurtherBlocks); }) != 174)
        {
            state.SkipWithError ("export failed");
            break;
        }
    }
    floorCounters (state, kExportSends);
}

void BM_ImportProject (benchmark::State& state)
{
    auto* manager = HidSequenceManager::getInstance();
    ProjectDataManager::getInstance()->setImportName ("BENCH");
    for (auto _ : state)
    {
        if (results.run ([&] { manager->requestImportProjectData (kSeededProject); }) != 174)
        {
            state.SkipWithError ("import failed");
            break;
        }
    }
    floorCounters (state, kImportSends);
}

// Each export adds a project to the device: a few iterations stay within its 64 slots.
BENCHMARK (BM_ExportProject)->Name ("Catalogue/ExportProject64Blocks")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_ImportProject)->Name ("Catalogue/ImportProject64Blocks")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);

void discardDebugOutput (const juce::String&) {}

bool seedDevice (const juce::File& state)
{
    quillby::sim::SimLog quiet ([] (const std::string&) {});
    quillby::sim::DeviceStore store (state, quiet);
    if (! store.open())
        return false;
    auto settings = store.settings();
    settings.patternCapacity = 4096; // room for every export of the run
    const auto project = quillby::sim::makeDemoProject ("BENCH", kFurtherBlocks, 3);
    juce::MemoryBlock bytes (project.header.data(), project.header.size());
    for (const auto& p : project.patterns)
        bytes.append (p.data(), p.size());
    return store.saveSettings (settings) && store.putProject (kSeededProject, project)
           && exportFile.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    infra::LogTestHooks::setDebugOutputSink (&discardDebugOutput);
    juce::ScopedJuceInitialiser_GUI juceLibrary;

    const auto folder = juce::File::createTempFile ("quillby-catalogue-bench");
    folder.createDirectory();
    const auto socketPath = folder.getChildFile ("quillby.sock").getFullPathName().toStdString();
    ::setenv (corio::VirtualDeviceTransport::kEnvironmentVariable, socketPath.c_str(), 1);
    exportFile = folder.getChildFile ("bench.prj");
    DirectorySettingManager::getInstance()->setDataDirectory (folder.getChildFile ("data").getFullPathName());

    int status = 1;
    quillby::sim::SimDevice::Options options;
    options.socketPath = socketPath;
    options.stateFolder = folder.getChildFile ("state");
    options.logSink = [] (const std::string&) {};
    if (seedDevice (options.stateFolder))
    {
        quillby::sim::SimDevice device (options);
        if (device.start())
        {
            auto* engine = HidDeviceManager::getInstance();
            auto* manager = HidSequenceManager::getInstance();
            manager->addListener (&results);
            engine->setListener (manager);
            const auto limit = juce::Time::getMillisecondCounter() + 10000;
            while (! manager->isConnected() && juce::Time::getMillisecondCounter() < limit)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            if (manager->isConnected())
            {
                benchmark::RunSpecifiedBenchmarks();
                status = 0;
            }
            engine->stop();
            HidDeviceManager::deleteInstance();
            HidSequenceManager::deleteInstance();
        }
    }
    StorageSingletons::deleteAll();
    folder.deleteRecursively();
    benchmark::Shutdown();
    return status;
}
