// Loading the computer-side project list's rows from a data directory of real project
// files (what PcProjectListModel::load does, without the table).
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "storage/ComputerProjectRows.h"
#include "storage/ItemFileFormat.h"

namespace
{
/** A data directory of project files, each a header block and eight pattern blocks. */
class ProjectFolder
{
public:
    // Builds a single byte image and writes it once per file, changing only the name field between
    // files.
    ProjectFolder (int fileCount, int patternsPerFile)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillby-bench", "", false))
    {
        folder.createDirectory();

        // A zero-filled buffer of one header block plus one block per pattern: 8 patterns give 9
        // blocks.
        juce::MemoryBlock bytes (static_cast<size_t> ((patternsPerFile + 1) * ItemFileFormat::kBlockSize), true);
        auto* b = static_cast<juce::uint8*> (bytes.getData());
        b[0] = itemblock::kFirstSignature[0];
        b[1] = itemblock::kFirstSignature[1];
        b[itemblock::kFurtherBlockCountOffset] = static_cast<juce::uint8> (patternsPerFile);
        for (int k = 1; k <= patternsPerFile; ++k)
        {
            // The first two bytes of every further block are set; everything else in it stays
            // zero.
            b[k * ItemFileFormat::kBlockSize] = 's';
            b[k * ItemFileFormat::kBlockSize + 1] = 'e';
        }

        for (int i = 0; i < fileCount; ++i)
        {
            const auto name = "SONG " + juce::String (i);
            // Clearing the field first keeps it zero-padded, because only the name's characters
            // are copied and no terminator is.
            std::memset (b + ItemFileFormat::kNameOffset, 0, ItemFileFormat::kNameFieldSize);
            std::memcpy (b + ItemFileFormat::kNameOffset, name.toRawUTF8(), static_cast<size_t> (name.length()));
            const auto file = folder.getChildFile (name + "_20240315_140209.prj");
            file.replaceWithData (bytes.getData(), bytes.getSize());
            // Kept in creation order, for the timed loads to read.
            paths.add (file.getFullPathName());
        }
    }

    ~ProjectFolder() { folder.deleteRecursively(); }

    juce::StringArray paths;

private:
    juce::File folder;
};

void PcProjectListLoad (benchmark::State& state)
{
    // The files are written once, before timing starts, and removed when data leaves scope.
    const ProjectFolder data (static_cast<int> (state.range (0)), 8);
    ComputerProjectRows rows;

    for (auto _ : state)
    {
        // Copying the list is kept out of the measured time.
        state.PauseTiming();
        auto paths = data.paths; // load consumes its list
        state.ResumeTiming();

        rows.load (paths);
        benchmark::DoNotOptimize (rows.rowSet().snapshot()->size());
    }

    // Checked after the loop: the last load must have produced one row per file, 1000 for the
    // registered argument.
    if (static_cast<std::int64_t> (rows.rowSet().snapshot()->size()) != state.range (0))
        state.SkipWithError ("not every file was listed");
}
} // namespace

BENCHMARK (PcProjectListLoad)->Arg (1000)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
