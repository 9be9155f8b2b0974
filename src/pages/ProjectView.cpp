#include "ProjectView.h"

#include "ListLookAndFeels.h"
#include "PcProjectListComponent.h"
#include "PelkoProjectListComponent.h"
#include "TransferPageLookAndFeel.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "storage/ProjectDataManager.h"

namespace
{
class ProjectOps : public TransferItemOps
{
public:
    void requestInfo() override { requests().requestGetProjectInfo(); }
    void requestImport (std::uint8_t id) override { requests().requestImportProjectData (id); }
    void requestQueryExport (const juce::File& file, int patternCount) override
    {
        requests().requestQueryExportableProject (file, patternCount);
    }
    void requestRename (std::uint8_t id, const juce::String& name) override { requests().requestRenameProject (id, name); }
    void requestDelete (std::uint8_t id) override { requests().requestDeleteProject (id); }

    void setImportName (const juce::String& name) override { data().setImportName (name); }
    bool nameExistsOnDevice (const juce::String& name) const override { return data().nameExistsOnDevice (name); }
    bool idExistsOnDevice (int id) const override { return data().idExistsOnDevice (id); }
    int itemInUse() const override { return data().getCurrentProjectId(); }

    juce::Array<int> remainingCapacities() const override
    {
        return { data().getRemainingProjectCapacity(), data().getRemainingPatternCapacity() };
    }
    void forgetDeviceSide() override
    {
        PelkoProjectListModel::getInstance()->clear();
        data().resetCapacities();
    }

private:
    static HidSequenceManager& requests() { return *HidSequenceManager::getInstance(); }
    static ProjectDataManager& data() { return *ProjectDataManager::getInstance(); }
};

TransferKind projectKind()
{
    return { ProjectView::kViewId, ProjectView::kTabIndex, "project", "Project",
             ProjectView::kMaxNameLength, ProjectView::kMaxDeviceId,
             { "Remaining project capacity: ", "Remaining pattern capacity: " },
             0x00, false, // the main window shows the project requests' link errors
             [] { return std::make_unique<PelkoProjectListComponent>(); },
             [] { return std::make_unique<PcProjectListComponent>(); },
             [] { return std::make_unique<ProjectViewLookAndFeel>(); },
             [] { return std::make_unique<PelkoProjectListLookAndFeel>(); },
             [] { return std::make_unique<PcProjectListLookAndFeel>(); },
             [] { return std::make_unique<ProjectOps>(); } };
}
} // namespace

ProjectView::ProjectView() : TransferPage (projectKind()) {}

ProjectView::~ProjectView() = default;
