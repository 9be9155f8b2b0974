#pragma once
// The chord-set files in the data directory, for the chord-set page's computer-side list:
// the rows of its ComputerChordsetRows. Columns: 1 name, 2 creation time.
// Threads: see ComputerListModel.
#include "pages/lists/ComputerListModel.h"
#include "protocol/ItemNameRules.h"
#include "storage/ComputerChordsetRows.h"

class PcChordsetListModel : public ComputerListModel<ChordsetRow>, private juce::DeletedAtShutdown
{
public:
    enum Column { kNameColumn = 1, kCreationTimeColumn = 2 };
    static constexpr int kMaxNameLength = itemname::kMaxChordsetNameLength;

    JUCE_DECLARE_SINGLETON (PcChordsetListModel, false)

private:
    PcChordsetListModel() = default;
    ~PcChordsetListModel() override { clearSingletonInstance(); }

    int numColumns() const override { return 2; }
    ComputerRowStore<ChordsetRow>& store() const override { return rows; }
    juce::String cellText (const ChordsetRow& row, int columnId) const override;

    mutable ComputerChordsetRows rows;
};
