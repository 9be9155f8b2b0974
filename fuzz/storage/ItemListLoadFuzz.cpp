// The computer-side project and chord-set lists read the first block of every .prj and
// .chs file in the data directory, which the user (or anything else) may have put there.
// Whatever a file holds, loading, showing and sorting the lists must not crash or read
// outside the block.
#include "common/FuzzSupport.h"
#include "pages/lists/PcChordsetListModel.h"
#include "pages/lists/PcProjectListModel.h"

namespace
{
template <typename Model>
void loadAndShow (Model& model, const juce::File& file, int columns)
{
    // The file itself, a path that no longer exists and a relative path, as a folder
    // listing can hand over.
    juce::StringArray paths { file.getFullPathName(), file.getSiblingFile ("gone" + file.getFileExtension()).getFullPathName(),
                              "relative" + file.getFileExtension() };
    model.load (paths);
    for (int row = -1; row <= model.getNumRows(); ++row)
        for (int column = 0; column <= columns + 1; ++column)
            (void) model.getCellText (row, column);
    for (int column = 1; column <= columns; ++column)
    {
        model.sortOrderChanged (column, true);
        model.sortOrderChanged (column, false);
    }
    (void) model.hasRowNamed ("");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File folder = [] {
        fuzzsupport::quietLogs ("item_list_load");
        return fuzzsupport::scratchFolder ("item_list_load");
    }();

    const auto project = folder.getChildFile ("fuzzed.prj");
    const auto chordset = folder.getChildFile ("fuzzed.chs");
    if (! project.replaceWithData (data, size) || ! chordset.replaceWithData (data, size))
        return 0;

    loadAndShow (*PcProjectListModel::getInstance(), project, 3);
    loadAndShow (*PcChordsetListModel::getInstance(), chordset, 2);
    return 0;
}
