#pragma once
// A list of the items stored on the device, built from the device's information block.
// Tells the page through action messages whether the selected item may be renamed or
// deleted.
//
// Threads: update and clear run on the request thread; they build the new rows aside and
// swap them in, so painting and selection on the message thread always see a whole row
// set. Action messages arrive asynchronously on the message thread.
#include <juce_events/juce_events.h>

#include "storage/ItemListModel.h"

template <typename Row>
class DeviceListModel : public ItemListModel<Row>, public juce::ActionBroadcaster
{
public:
    static constexpr const char* kValidRowsChange = "ValidRowsChange";
    static constexpr const char* kInvalidRowsChange = "InvalidRowsChange";

    /** Rebuilds the rows from an information block. Answers false and changes nothing when
        the block equals the last one the list was built from; otherwise keeps a copy and
        answers true. Entries are read only as far as the block holds them. */
    bool update (const juce::MemoryBlock& block)
    {
        const juce::ScopedLock sl (this->rows.getWriterLock());
        if (block == lastBlock)
            return false;
        lastBlock = block;
        auto built = parseRows (block);
        // Each entry goes in at the front of the list.
        std::reverse (built.begin(), built.end());
        this->rows.replace (std::move (built));
        return true;
    }

    /** Forgets the last block and removes every row (the device went away). */
    void clear()
    {
        const juce::ScopedLock sl (this->rows.getWriterLock());
        lastBlock.reset();
        this->rows.replace ({});
    }

    void selectedRowsChanged (int lastRowSelected) override
    {
        if (const auto row = this->getRow (lastRowSelected))
            sendActionMessage (selectionMessageFor (*row));
    }

protected:
    /** Device lists show the item's ID in column 1. */
    static constexpr int kIdColumnId = 1;

    /** Bytes per entry in the information block; entries follow the count byte. */
    virtual size_t entrySize() const = 0;
    /** One row from one entry (entrySize() bytes). */
    virtual Row rowFromEntry (const juce::uint8* entry) const = 0;
    virtual juce::String selectionMessageFor (const Row&) const { return kValidRowsChange; }

    /** IDs sort by value, not by their zero-padded text. */
    juce::String sortKey (const Row& row, int columnId) const override
    {
        return columnId == kIdColumnId ? juce::String (row.index) : this->cellText (row, columnId);
    }

    static juce::String idText (int id) { return juce::String (id).paddedLeft ('0', 3); }

private:
    /** The rows in the order of the block's entries; never reads past the block, whatever its count byte says. */
    typename ItemListModel<Row>::Rows parseRows (const juce::MemoryBlock& block) const
    {
        typename ItemListModel<Row>::Rows parsed;
        if (block.isEmpty())
            return parsed;

        const auto* bytes = static_cast<const juce::uint8*> (block.getData());
        const auto count = juce::jmin (static_cast<size_t> (bytes[0]), (block.getSize() - 1) / entrySize());
        for (size_t i = 0; i < count; ++i)
            parsed.push_back (rowFromEntry (bytes + 1 + entrySize() * i));
        return parsed;
    }

    juce::MemoryBlock lastBlock;
};
