#pragma once
// The chord-set files in the data directory.
// Threads: see ComputerRowStore. Owned by whoever lists them (PcChordsetListModel).
#include "protocol/ItemNameRules.h"
#include "storage/ChordsetRow.h"
#include "storage/ComputerRowStore.h"

class ComputerChordsetRows final : public ComputerRowStore<ChordsetRow>
{
private:
    int maxNameLength() const override { return itemname::kMaxChordsetNameLength; }
};
