#pragma once
// The project page's list of the projects on the device. Message thread only.
#include "DeviceListComponent.h"
#include "pages/lists/PelkoProjectListModel.h"

class PelkoProjectListComponent : public DeviceListOf<PelkoProjectListModel>
{
public:
    PelkoProjectListComponent()
        : DeviceListOf ({ { 2, "Project Name", 230, 230, 360 },
                          { 3, "Patterns", 60, 40, 50 },
                          { 1, "ID", 30, 30, 30, true } })
    {
    }
};
