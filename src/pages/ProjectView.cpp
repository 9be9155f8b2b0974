/*
 * Sets up the generic TransferPage for projects by giving it a TransferKind that names the page,
 * its tab, the item kind and the capacity labels.
 */
#include "ProjectView.h"

#include "ListLookAndFeels.h"
#include "PcProjectListComponent.h"
#include "PelkoProjectListComponent.h"
#include "TransferPageLookAndFeel.h"

namespace
{
TransferKind projectKind()
{
    // Each factory returns a new object, so the page owns its lists and look-and-feels; the last
    // entry clears the device project list model.
    return { ProjectView::kViewId, ProjectView::kTabIndex, TransferItem::project,
             { "Remaining project capacity: ", "Remaining pattern capacity: " },
             false, // the main window shows the project requests' link errors
             [] { return std::make_unique<PelkoProjectListComponent>(); },
             [] { return std::make_unique<PcProjectListComponent>(); },
             [] { return std::make_unique<ProjectViewLookAndFeel>(); },
             [] { return std::make_unique<PelkoProjectListLookAndFeel>(); },
             [] { return std::make_unique<PcProjectListLookAndFeel>(); },
             [] { PelkoProjectListModel::getInstance()->clear(); } };
}
} // namespace

ProjectView::ProjectView() : TransferPage (projectKind()) {}

ProjectView::~ProjectView() = default;
