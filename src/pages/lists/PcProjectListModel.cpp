#include "PcProjectListModel.h"

#include "storage/ProjectDataManager.h"

JUCE_IMPLEMENT_SINGLETON (PcProjectListModel)

void PcProjectListModel::fillFromFirstBlock (ProjectRow& row, const juce::MemoryBlock& block) const
{
    row.patterns = ProjectDataManager::patternCountOf (block);
}

juce::String PcProjectListModel::cellText (const ProjectRow& row, int columnId) const
{
    switch (columnId)
    {
        case kNameColumn: return row.name;
        case kPatternsColumn: return juce::String (row.patterns);
        case kCreationTimeColumn: return row.creationTime;
        default: return {};
    }
}
