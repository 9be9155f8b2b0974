#pragma once
// The user chord sets stored on the device, for the chord-set page's device-side list:
// the rows of DeviceChordsetRows. Columns: 1 ID (three digits), 2 name. Selecting a row sends "ValidRowsChange".
// Threads: see DeviceListModel.
#include "storage/DeviceChordsetRows.h"
#include "pages/lists/DeviceListModel.h"

class PelkoChordsetListModel : public DeviceListModel<ChordsetRow>, private juce::DeletedAtShutdown
{
public:
    enum Column { kIdColumn = 1, kNameColumn = 2 };

    JUCE_DECLARE_SINGLETON (PelkoChordsetListModel, false)

private:
    PelkoChordsetListModel() = default;
    ~PelkoChordsetListModel() override { clearSingletonInstance(); }

    int numColumns() const override { return 2; }
    DeviceRowStore<ChordsetRow>& store() const override { return *DeviceChordsetRows::getInstance(); }
    juce::String cellText (const ChordsetRow& row, int columnId) const override;
};
