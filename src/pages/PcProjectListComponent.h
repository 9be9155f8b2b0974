#pragma once
// The project page's list of the ".prj" files in its directory. Message thread only.
#include "ComputerListComponent.h"
#include "pages/lists/PcProjectListModel.h"

class PcProjectListComponent : public ComputerListOf<PcProjectListModel>
{
public:
    PcProjectListComponent()
        : ComputerListOf ({ "PcProjectListComponent", "*.prj", "prj files",
                            { { 1, "Project Name", 230, 190, 360 },
                              { 2, "Patterns", 60, 40, 50 },
                              { 3, "Creation Time", 90, 90, 130 } } })
    {
    }

    /** The selected item's pattern count, or -1. */
    int getSelectedPatternCount() const
    {
        const auto item = getSelectedItem();
        return item ? item->patterns : -1;
    }
};
