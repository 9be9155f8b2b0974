#pragma once
// The item files in the data directory, as rows: what the computer-side table models show
// and what needs no GUI to read. Only each file's first block is read: it holds everything
// a row shows, and project files can be a megabyte.
//
// Threads: load builds the new rows aside and swaps them in, so a reader on any thread
// always sees a whole row set; one load at a time (the list model loads on the message
// thread when its folder listing changes).
#include <juce_core/juce_core.h>

#include <algorithm>

#include "storage/ItemFileFormat.h"
#include "storage/ItemNames.h"
#include "storage/RowSnapshot.h"

template <typename Row>
class ComputerRowStore
{
public:
    virtual ~ComputerRowStore() = default;

    /** Rebuilds the rows from the listed files and empties the list. A file shorter than one
        block or without the signature is left out. Each row's index is its path's position
        in the list; the rows stand in the reverse order of the paths. Always answers true. */
    bool load (juce::StringArray& paths)
    {
        typename RowSnapshot<Row>::Rows built;
        built.reserve (static_cast<size_t> (paths.size()));

        juce::MemoryBlock block;
        for (int i = 0; i < paths.size(); ++i)
        {
            if (! juce::File::isAbsolutePath (paths[i]))
                continue;
            const juce::File file (paths[i]);
            if (! ItemFileFormat::readWholeBlockAt (file, 0, block) || ! ItemFileFormat::isFirstBlock (block))
                continue;

            Row row;
            row.index = i;
            row.name = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                      ItemFileFormat::kNameFieldSize, maxNameLength());
            row.creationTime = ItemNames::listTimeText (file.getCreationTime());
            row.file = file;
            fillFromFirstBlock (row, block);
            built.push_back (std::move (row));
        }

        std::reverse (built.begin(), built.end());
        rows.replace (std::move (built));
        paths.clear();
        return true;
    }

    /** The rows as last loaded, to read (any thread) and to sort. */
    RowSnapshot<Row>& rowSet() noexcept { return rows; }

protected:
    /** The longest name the list shows: 12 for projects, 15 for chord sets. */
    virtual int maxNameLength() const = 0;
    /** Fields of the row beyond name, index, time and file. */
    virtual void fillFromFirstBlock (Row&, const juce::MemoryBlock&) const {}

private:
    RowSnapshot<Row> rows;
};
