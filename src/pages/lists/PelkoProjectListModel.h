#pragma once
// The projects stored on the device, for the project page's device-side list: the rows
// of DeviceProjectRows. Columns: 1 ID (at least three digits), 2 name, 3 patterns.
// The project loaded on the device is drawn faintly and selecting it sends
// "InvalidRowsChange" (it must not be renamed or deleted); other rows send "ValidRowsChange".
// Threads: see DeviceListModel.
#include "pages/lists/DeviceListModel.h"
#include "storage/DeviceProjectRows.h"

class PelkoProjectListModel : public DeviceListModel<ProjectRow>, private juce::DeletedAtShutdown
{
public:
    enum Column { kIdColumn = 1, kNameColumn = 2, kPatternsColumn = 3 };

    JUCE_DECLARE_SINGLETON (PelkoProjectListModel, false)

private:
    PelkoProjectListModel() = default;
    ~PelkoProjectListModel() override { clearSingletonInstance(); }

    int numColumns() const override { return 3; }
    DeviceRowStore<ProjectRow>& store() const override { return *DeviceProjectRows::getInstance(); }
    juce::String cellText (const ProjectRow& row, int columnId) const override;
    juce::Colour textColour (const ProjectRow& row) const override;
    juce::String selectionMessageFor (const ProjectRow& row) const override;
};
