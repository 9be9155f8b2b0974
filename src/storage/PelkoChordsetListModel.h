#pragma once
// The user chord sets stored on the device, for the chord-set page's device-side list,
// built from the chord-set information answer: a count, 17-byte entries (number; 16-byte
// name) and a trailer this list does not read.
// Columns: 1 ID (three digits), 2 name. Selecting a row sends "ValidRowsChange".
// Threads: see DeviceListModel.
#include "storage/ChordsetRow.h"
#include "storage/DeviceListModel.h"

class PelkoChordsetListModel : public DeviceListModel<ChordsetRow>, private juce::DeletedAtShutdown
{
public:
    enum Column { kIdColumn = 1, kNameColumn = 2 };
    static constexpr int kEntrySize = 17;
    static constexpr int kNameFieldSize = 16;

    JUCE_DECLARE_SINGLETON (PelkoChordsetListModel, false)

private:
    PelkoChordsetListModel() = default;
    ~PelkoChordsetListModel() override { clearSingletonInstance(); }

    int numColumns() const override { return 2; }
    size_t entrySize() const override { return kEntrySize; }
    ChordsetRow rowFromEntry (const juce::uint8* entry) const override;
    juce::String cellText (const ChordsetRow& row, int columnId) const override;
};
