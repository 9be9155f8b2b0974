#pragma once
// What the four item lists share: a table with the lists' fixed geometry (23-pixel header,
// 21-pixel rows, no header menu) inside a 1-pixel frame, its columns from a table, and the
// re-sort by the name column that every refresh runs. Several rows can be selected (click,
// Shift+click, Ctrl+click); with one selected, everything reads that one as before.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "PageKeys.h"

/** One row of a list as the pages need it. patterns is -1 where the item has none. */
struct ListItem
{
    int index = -1;
    juce::String name;
    int patterns = -1;
};

class ItemTable : public juce::Component
{
public:
    struct Column
    {
        int id;
        const char* title;
        int width;
        int minimumWidth;
        int maximumWidth;
        bool fixedWidth = false; ///< not resizable by the user
    };

    static constexpr int kHeaderHeight = 23;
    static constexpr int kRowHeight = 21;
    static constexpr int kHorizontalStep = 20;

    ItemTable (juce::TableListBoxModel& model, const std::vector<Column>& columns, int nameColumnId);
    ~ItemTable() override;

    /** Re-sorts by name (ascending), updates the table content and clears the selection. */
    void refresh();

    /** The selected row's item (the last one clicked), or nothing when no valid row is selected. */
    std::optional<ListItem> getSelectedItem() const;
    /** Every selected row's item, in the list's order. */
    juce::Array<ListItem> getSelectedItems() const;
    int getNumSelected() const { return table.getNumSelectedRows(); }

    juce::TableListBox& getTable() noexcept { return table; }

    void resized() override;

protected:
    /** The item at a model row; nothing when the model has none there. */
    virtual std::optional<ListItem> itemAt (int row) const = 0;
    /** Sets the sort column to name, descending then ascending, so that the model is always
        asked to sort again whatever the state was; the framework passes it on once. */
    void resort();

    juce::TableListBox table;
    pagekeys::HandOnToSwitcher switchKeys;

private:
    const int nameColumnId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemTable)
};
