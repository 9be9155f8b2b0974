#pragma once
// The project files in the data directory, for the project page's computer-side list.
// Columns: 1 name, 2 patterns, 3 creation time. Threads: see ComputerListModel.
#include "protocol/ItemNameRules.h"
#include "pages/lists/ComputerListModel.h"
#include "storage/ProjectRow.h"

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
    int maxNameLength() const override { return kMaxNameLength; }
    void fillFromFirstBlock (ProjectRow& row, const juce::MemoryBlock& block) const override;
    juce::String cellText (const ProjectRow& row, int columnId) const override;
};
