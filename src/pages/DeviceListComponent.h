#pragma once
// A device-side item list: the table over a device list model (the model's singleton),
// framed in black, or grey while disabled (no device). PelkoProjectListComponent and
// PelkoChordsetListComponent name it for their model. Message thread only.
#include "ItemTable.h"
#include "ListItemOf.h"

class DeviceListComponent : public ItemTable
{
public:
    static constexpr int kNameColumnId = 2;

    DeviceListComponent (juce::TableListBoxModel& model, const std::vector<Column>& columns);

    /** The selected item's name, or the empty string. */
    juce::String getSelectedName() const;
    /** The selected item's ID (the number the device uses), or -1. */
    int getSelectedId() const;

    /** The model's selection messages ("ValidRowsChange", "InvalidRowsChange"). */
    virtual juce::ActionBroadcaster& getSelectionBroadcaster() = 0;

    void paint (juce::Graphics& g) override;
};

/** The list over one device list model singleton. */
template <typename Model>
class DeviceListOf : public DeviceListComponent
{
public:
    explicit DeviceListOf (const std::vector<Column>& columns) : DeviceListComponent (*Model::getInstance(), columns) {}

    juce::ActionBroadcaster& getSelectionBroadcaster() override { return *Model::getInstance(); }

protected:
    std::optional<ListItem> itemAt (int row) const override
    {
        if (const auto r = Model::getInstance()->getRow (row))
            return toListItem (*r);
        return std::nullopt;
    }
};
