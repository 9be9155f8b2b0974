#include "ItemTable.h"

ItemTable::ItemTable (juce::TableListBoxModel& model, const std::vector<Column>& columns, int nameColumn)
    : table ({}, &model), nameColumnId (nameColumn)
{
    using Header = juce::TableHeaderComponent;
    auto& header = table.getHeader();
    for (const auto& c : columns)
    {
        const int columnFlags = c.fixedWidth ? (Header::visible | Header::draggable | Header::appearsOnColumnMenu | Header::sortable)
                                       : Header::defaultFlags;
        header.addColumn (c.title, c.id, c.width, c.minimumWidth, c.maximumWidth, columnFlags);
    }
    header.setPopupMenuActive (false);

    table.setHeaderHeight (kHeaderHeight);
    table.setRowHeight (kRowHeight);
    table.getViewport()->setSingleStepSizes (kHorizontalStep, kRowHeight);
    table.setMultipleSelectionEnabled (true);

    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // A list takes PgUp/PgDn whatever the modifiers: the page keys go past it first.
    table.addKeyListener (&switchKeys);
    addAndMakeVisible (table);
}

ItemTable::~ItemTable()
{
    table.removeKeyListener (&switchKeys);
    table.setModel (nullptr);
}

void ItemTable::resized()
{
    table.setBounds (getLocalBounds().reduced (1));
}

void ItemTable::resort()
{
    auto& header = table.getHeader();
    header.setSortColumnId (nameColumnId, false);
    header.setSortColumnId (nameColumnId, true);
    // The header tells the model later (an asynchronous update); sorted now, the rows are in
    // their final order for whoever looks right after (a selection kept by its item). The
    // header's own turn sorts them again to the same order.
    if (auto* model = table.getModel())
        model->sortOrderChanged (nameColumnId, true);
}

void ItemTable::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    resort();
    table.updateContent();
    table.deselectAllRows();
}

juce::Array<ListItem> ItemTable::getSelectedItems() const
{
    juce::Array<ListItem> items;
    const auto rows = table.getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (const auto item = itemAt (rows[i]))
            items.add (*item);
    return items;
}

std::optional<ListItem> ItemTable::getSelectedItem() const
{
    const int row = table.getSelectedRow();
    auto* model = table.getModel();
    if (row < 0 || model == nullptr || row >= model->getNumRows())
        return std::nullopt;
    return itemAt (row);
}
