#pragma once
// The chord-set files in the data directory, for the chord-set page's computer-side list.
// Columns: 1 name, 2 creation time. Threads: see ComputerListModel.
#include "protocol/ItemNameRules.h"
#include "storage/ChordsetRow.h"
#include "pages/lists/ComputerListModel.h"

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
    int maxNameLength() const override { return kMaxNameLength; }
    juce::String cellText (const ChordsetRow& row, int columnId) const override;
};
