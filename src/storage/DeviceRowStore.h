#pragma once
// The items the device reported in its last list answer, as rows: what the request layer
// fills, what the device-side table models show and what the command line prints. Holds
// no painting and needs no GUI.
//
// Threads: update and clear run on the request thread (or the page's message thread when
// it empties the list); they build the new rows aside and swap them in, so a reader on
// any thread always sees a whole row set.
#include <juce_core/juce_core.h>

#include <algorithm>

#include "protocol/DeviceList.h"
#include "storage/RowSnapshot.h"

template <typename Row>
class DeviceRowStore
{
public:
    using Rows = typename RowSnapshot<Row>::Rows;
    using RowsPtr = typename RowSnapshot<Row>::Ptr;

    virtual ~DeviceRowStore() = default;

    /** Rebuilds the rows from a list answer. Answers false and changes nothing when the
        answer equals the last one the rows were built from; otherwise keeps a copy and
        answers true. Entries are read only as far as the answer holds them. */
    bool update (const juce::MemoryBlock& answer)
    {
        const juce::ScopedLock sl (rows.getWriterLock());
        if (answer == lastAnswer)
            return false;
        lastAnswer = answer;
        Rows built;
        for (const auto& entry : devicelist::readEntries (layout, answer.getData(), answer.getSize()))
            built.push_back (rowFromEntry (entry));
        // Each entry goes in at the front of the list.
        std::reverse (built.begin(), built.end());
        rows.replace (std::move (built));
        return true;
    }

    /** Forgets the last answer and removes every row (the device went away). */
    void clear()
    {
        const juce::ScopedLock sl (rows.getWriterLock());
        lastAnswer.reset();
        rows.replace ({});
    }

    /** The current rows; the set stays valid for as long as the caller holds it. */
    RowsPtr getRows() const { return rows.snapshot(); }
    int getNumRows() const { return static_cast<int> (rows.snapshot()->size()); }
    bool hasRowNamed (const juce::String& name) const { return rows.hasRowNamed (name); }
    bool hasRowWithId (int id) const { return rows.hasRowWithId (id); }

    /** The row set itself, for the table model that shows and sorts it. */
    RowSnapshot<Row>& rowSet() noexcept { return rows; }

protected:
    explicit DeviceRowStore (const devicelist::Layout& listLayout) : layout (listLayout) {}

    virtual Row rowFromEntry (const devicelist::Entry& entry) const = 0;

private:
    const devicelist::Layout layout;
    RowSnapshot<Row> rows;
    juce::MemoryBlock lastAnswer;
};
