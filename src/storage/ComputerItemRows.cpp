// What a project file's first block adds to its row.
#include "storage/ComputerProjectRows.h"

#include "storage/ProjectDataManager.h"

void ComputerProjectRows::fillFromFirstBlock (ProjectRow& row, const juce::MemoryBlock& block) const
{
    row.patterns = ProjectDataManager::patternCountOf (block);
}
