#pragma once
// The project files in the data directory, for the project page's computer-side list:
// the rows of its ComputerProjectRows. Columns: 1 name, 2 patterns, 3 creation time.
// Threads: see ComputerListModel.
#include "pages/lists/ComputerListModel.h"
#include "protocol/ItemNameRules.h"
#include "storage/ComputerProjectRows.h"

class PcProjectListModel : public ComputerListModel<ProjectRow>, private juce::DeletedAtShutdown
{
public:
    enum Column { kNameColumn = 1, kPatternsColumn = 2, kCreationTimeColumn = 3 };
    static constexpr int kMaxNameLength = itemname::kMaxProjectNameLength;

    JUCE_DECLARE_SINGLETON (PcProjectListModel, false)

private:
    PcProjectListModel() = default;
    ~PcProjectListModel() override { clearSingletonInstance(); }

    int numColumns() const override { return 3; }
    ComputerRowStore<ProjectRow>& store() const override { return rows; }
    juce::String cellText (const ProjectRow& row, int columnId) const override;

    mutable ComputerProjectRows rows;
};
