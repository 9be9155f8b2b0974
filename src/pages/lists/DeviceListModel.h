#pragma once
// The table of the items stored on the device: shows the rows of a device row store
// (DeviceRowStore), which the request layer fills from the device's list answers. Tells
// the page through action messages whether the selected item may be renamed or deleted.
//
// Threads: painting, sorting and selection on the message thread; update and clear on the
// request thread or the message thread (see DeviceRowStore). Action messages arrive
// asynchronously on the message thread.
#include <juce_events/juce_events.h>

#include "storage/DeviceRowStore.h"
#include "pages/lists/ItemListModel.h"

template <typename Row>
class DeviceListModel : public ItemListModel<Row>, public juce::ActionBroadcaster
{
public:
    static constexpr const char* kValidRowsChange = "ValidRowsChange";
    static constexpr const char* kInvalidRowsChange = "InvalidRowsChange";

    /** The store's update (DeviceRowStore::update). */
    bool update (const juce::MemoryBlock& block) { return store().update (block); }

    /** Empties the list and forgets the last answer (the device went away, or the page
        asks for a fresh list). */
    void clear() { store().clear(); }

    void selectedRowsChanged (int lastRowSelected) override
    {
        if (const auto row = this->getRow (lastRowSelected))
            sendActionMessage (selectionMessageFor (*row));
    }

protected:
    /** Device lists show the item's ID in column 1. */
    static constexpr int kIdColumnId = 1;

    /** The store whose rows this list shows. */
    virtual DeviceRowStore<Row>& store() const = 0;
    virtual juce::String selectionMessageFor (const Row&) const { return kValidRowsChange; }

    RowSnapshot<Row>& rowSet() const override { return store().rowSet(); }

    /** IDs sort by value, not by their zero-padded text. */
    juce::String sortKey (const Row& row, int columnId) const override
    {
        return columnId == kIdColumnId ? juce::String (row.index) : this->cellText (row, columnId);
    }

    static juce::String idText (int id) { return juce::String (id).paddedLeft ('0', 3); }
};
