#pragma once
// The chord-set page's list of the user chord sets on the device. Message thread only.
#include "DeviceListComponent.h"
#include "pages/lists/PelkoChordsetListModel.h"

class PelkoChordsetListComponent : public DeviceListOf<PelkoChordsetListModel>
{
public:
    PelkoChordsetListComponent()
        : DeviceListOf ({ { 2, "Chordset Name", 230, 230, 360 },
                          { 1, "ID", 30, 30, 30, true } })
    {
    }
};
