#pragma once
// The project files in the data directory, with each one's pattern count.
// Threads: see ComputerRowStore. Owned by whoever lists them (PcProjectListModel).
#include "protocol/ItemNameRules.h"
#include "storage/ComputerRowStore.h"
#include "storage/ProjectRow.h"

class ComputerProjectRows final : public ComputerRowStore<ProjectRow>
{
private:
    int maxNameLength() const override { return itemname::kMaxProjectNameLength; }
    void fillFromFirstBlock (ProjectRow& row, const juce::MemoryBlock& block) const override;
};
