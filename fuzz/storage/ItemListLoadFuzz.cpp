// The computer-side project and chord-set lists read the first block of every .prj and
// .chs file in the data directory, which the user (or anything else) may have put there.
// Whatever a file holds, loading the rows, showing their names and sorting them by each
// column's text must not crash or read outside the block.
#include "common/FuzzSupport.h"
#include "storage/ComputerChordsetRows.h"
#include "storage/ComputerProjectRows.h"
#include "storage/ItemNames.h"

namespace
{
/** The text of each column of the lists (name, patterns, creation time), by which they sort. */
juce::StringArray columnTexts (const ProjectRow& row) { return { row.name, juce::String (row.patterns), row.creationTime }; }
juce::StringArray columnTexts (const ChordsetRow& row) { return { row.name, row.creationTime }; }

template <typename Row>
void loadShowAndSort (ComputerRowStore<Row>& rows, const juce::File& file)
{
    // The file itself, a path that no longer exists and a relative path, as a folder
    // listing can hand over.
    juce::StringArray paths { file.getFullPathName(), file.getSiblingFile ("gone" + file.getFileExtension()).getFullPathName(),
                              "relative" + file.getFileExtension() };
    rows.load (paths);

    // Names are drawn only in their safe form.
    for (const auto& row : *rows.rowSet().snapshot())
        (void) ItemNames::displayText (row.name);

    const int columns = columnTexts (Row {}).size();
    for (int column = 0; column < columns; ++column)
        for (const bool forwards : { true, false })
            rows.rowSet().sortBy ([column] (const Row& row) { return columnTexts (row)[column]; }, forwards);
    (void) rows.rowSet().hasRowNamed ("");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File folder = [] {
        fuzzsupport::quietLogs ("item_list_load");
        return fuzzsupport::scratchFolder ("item_list_load");
    }();
    static ComputerProjectRows projects;
    static ComputerChordsetRows chordsets;

    const auto project = folder.getChildFile ("fuzzed.prj");
    const auto chordset = folder.getChildFile ("fuzzed.chs");
    if (! project.replaceWithData (data, size) || ! chordset.replaceWithData (data, size))
        return 0;

    loadShowAndSort (projects, project);
    loadShowAndSort (chordsets, chordset);
    return 0;
}
