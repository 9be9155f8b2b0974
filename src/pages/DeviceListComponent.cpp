/*
 * Gives the device-side table its selected name and device ID from the selected row's item. It
 * frames the table in black while enabled and in grey while disabled.
 */
#include "DeviceListComponent.h"

DeviceListComponent::DeviceListComponent (juce::TableListBoxModel& model, const std::vector<Column>& columns)
    : ItemTable (model, columns, kNameColumnId)
{
}

juce::String DeviceListComponent::getSelectedName() const
{
    const auto item = getSelectedItem();
    return item ? item->name : juce::String();
}

int DeviceListComponent::getSelectedId() const
{
    const auto item = getSelectedItem();
    // The item's index is the device's ID for these rows; -1 means nothing is selected.
    return item ? item->index : -1;
}

void DeviceListComponent::paint (juce::Graphics& g)
{
    g.setColour (isEnabled() ? juce::Colour (0xFF000000) : juce::Colour (0xFF7D7D7D));
    g.drawRect (getLocalBounds(), 1);
}
