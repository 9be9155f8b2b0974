// The project page's computer list rebuilt after its directory changed: the re-scan on the
// list's own thread, the change message, the model reading every file, the re-sort and
// the table update, up to the moment the table shows every file again.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "pages/AppFileList.h"
#include "pages/PcProjectListComponent.h"
#include "storage/ItemFileFormat.h"
#include "storage/StorageSingletons.h"

namespace
{
juce::File makeProjectFolder (int fileCount)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillby-bench-list", "", false);
    folder.createDirectory();

    constexpr int patterns = 8;
    juce::MemoryBlock bytes (static_cast<size_t> ((patterns + 1) * ItemFileFormat::kBlockSize), true);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    b[0] = itemblock::kFirstSignature[0];
    b[1] = itemblock::kFirstSignature[1];
    b[itemblock::kFurtherBlockCountOffset] = patterns;
    for (int i = 0; i < fileCount; ++i)
    {
        const auto name = "SONG " + juce::String (i);
        std::memset (b + ItemFileFormat::kNameOffset, 0, ItemFileFormat::kNameFieldSize);
        std::memcpy (b + ItemFileFormat::kNameOffset, name.toRawUTF8(), static_cast<size_t> (name.length()));
        folder.getChildFile (name + "_20240315_140209.prj").replaceWithData (bytes.getData(), bytes.getSize());
    }
    return folder;
}

/** Notes when the listing has told its listeners about a finished scan that holds every
    file; the list component reloads its table in the same message. */
struct ScanWatcher : juce::ChangeListener
{
    ScanWatcher (ComputerListComponent::AppFileList& l, int count) : list (l), fileCount (count) { list.addChangeListener (this); }
    ~ScanWatcher() override { list.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { finished = list.getNumFiles() == fileCount; }

    ComputerListComponent::AppFileList& list;
    const int fileCount;
    bool finished = false;
};

bool pumpUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}

void PcProjectListRebuild (benchmark::State& state)
{
    const auto fileCount = static_cast<int> (state.range (0));
    const auto folder = makeProjectFolder (fileCount);
    {
        PcProjectListComponent list;
        list.setSize (390, 235);
        ScanWatcher watcher (list.getFileList(), fileCount);
        list.setDirectory (folder);
        auto& table = list.getTable();
        // The model loads its rows in the reverse order of the listing; the re-sort by name,
        // which the table header hands on asynchronously, puts "SONG 0" first again.
        auto& model = *PcProjectListModel::getInstance();
        const auto nameAt = [&] (int row) { const auto r = model.getRow (row); return r ? r->name : juce::String(); };
        const auto shown = [&]
        {
            return watcher.finished && table.getNumRows() == fileCount && nameAt (0) == "SONG 0"
                   && nameAt (fileCount - 1) == "SONG " + juce::String (fileCount - 1);
        };
        pumpUntil (shown);

        for (auto _ : state)
        {
            watcher.finished = false;
            list.refresh();
            if (! pumpUntil (shown))
                state.SkipWithError ("the table never showed every file in name order");
        }
    }
    folder.deleteRecursively();
    StorageSingletons::deleteAll();
}
} // namespace

BENCHMARK (PcProjectListRebuild)->Arg (1000)->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    // The list reads the data directory setting: keep the user's own folders out of it.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillby-bench-home", "", false);
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
