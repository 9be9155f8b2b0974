#pragma once
// What the four item lists share: the table model over a row set (RowSnapshot) that
// the subclass names, the row count, painting, sorting by a column, and row access.
//
// Threads: painting, sorting and the framework calls come on the message thread. Row
// access (getRow, getRows, hasRowNamed, hasRowWithId) is safe from any thread, also
// while another thread replaces the rows.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "pages/lists/ListPainting.h"
#include "storage/RowSnapshot.h"

template <typename Row>
class ItemListModel : public juce::TableListBoxModel
{
public:
    using Rows = typename RowSnapshot<Row>::Rows;
    using RowsPtr = typename RowSnapshot<Row>::Ptr;

    int getNumRows() override { return static_cast<int> (rowSet().snapshot()->size()); }

    void paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected) override
    {
        ListPainting::paintRowBackground (g, width, height, rowIsSelected);
    }

    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool) override
    {
        if (! hasColumn (columnId))
            return;
        if (const auto row = getRow (rowNumber))
            ListPainting::paintCell (g, cellText (*row, columnId), width, height, textColour (*row));
    }

    /** Stable sort by the column's key (RowSnapshot::sortBy: natural comparison, ties by index). */
    void sortOrderChanged (int columnId, bool isForwards) override
    {
        if (! hasColumn (columnId))
            return;
        rowSet().sortBy ([this, columnId] (const Row& row) { return sortKey (row, columnId); }, isForwards);
    }

    /** The row at a position, or nothing when out of range. */
    std::optional<Row> getRow (int position) const { return rowSet().getRow (position); }

    /** The current rows; the set stays valid for as long as the caller holds it. */
    RowsPtr getRows() const { return rowSet().snapshot(); }

    /** The text a cell shows; empty for a row or column outside the list. */
    juce::String getCellText (int rowNumber, int columnId) const
    {
        const auto row = getRow (rowNumber);
        return row && hasColumn (columnId) ? cellText (*row, columnId) : juce::String();
    }

    bool hasColumn (int columnId) const { return columnId >= 1 && columnId <= numColumns(); }

    bool hasRowNamed (const juce::String& name) const { return rowSet().hasRowNamed (name); }
    bool hasRowWithId (int id) const { return rowSet().hasRowWithId (id); }

protected:
    /** The rows this list shows: its own, or a store shared with code that shows no table. */
    virtual RowSnapshot<Row>& rowSet() const = 0;
    virtual int numColumns() const = 0;
    virtual juce::String cellText (const Row& row, int columnId) const = 0;
    virtual juce::String sortKey (const Row& row, int columnId) const { return cellText (row, columnId); }
    virtual juce::Colour textColour (const Row&) const { return ListPainting::normalTextColour(); }
};
