#pragma once
// The table of the item files in the data directory: shows the rows of a computer row
// store (ComputerRowStore), which reads the files.
//
// Threads: load is called on the message thread by the list component when its folder
// listing changes; rows may be read from any thread (see ItemListModel).
#include "infra/ThreadChecks.h"
#include "pages/lists/ItemListModel.h"
#include "storage/ComputerRowStore.h"

template <typename Row>
class ComputerListModel : public ItemListModel<Row>
{
public:
    /** The store's load (ComputerRowStore::load). */
    bool load (juce::StringArray& paths)
    {
        QVT_ASSERT_MESSAGE_THREAD
        return store().load (paths);
    }

protected:
    /** The store whose rows this list shows. */
    virtual ComputerRowStore<Row>& store() const = 0;

    RowSnapshot<Row>& rowSet() const override { return store().rowSet(); }
};
