#pragma once
// The chord-set page's list of the ".chs" files in its directory. Message thread only.
#include "ComputerListComponent.h"
#include "pages/lists/PcChordsetListModel.h"

class PcChordsetListComponent : public ComputerListOf<PcChordsetListModel>
{
public:
    PcChordsetListComponent()
        : ComputerListOf ({ "PcChordsetListComponent", "*.chs", "chs files",
                            { { 1, "Chordset Name", 230, 190, 360 },
                              { 2, "Creation Time", 90, 90, 130 } } })
    {
    }
};
