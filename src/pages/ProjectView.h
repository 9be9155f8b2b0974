#pragma once
// The page behind the "PROJECT" tab: the projects on the device and the ".prj" files of
// the data directory (TransferPage with the project's words, limits and requests).
// Message thread only, except the listener callbacks (any thread; carried over).
#include "TransferPage.h"
#include "protocol/ItemNameRules.h"

class ProjectView : public TransferPage
{
public:
    static constexpr const char* kViewId = "ProjectView";
    static constexpr const char* kTabName = "PROJECT";
    static constexpr int kTabIndex = 0;
    static constexpr int kMaxNameLength = itemname::kMaxProjectNameLength;
    static constexpr int kMaxDeviceId = kMaxProjectId;

    ProjectView();
    ~ProjectView() override;

    void getProjectInfoResponsed (int code, bool changed) override { infoResponsed (code, changed); }
    void deleteProjectResponsed (int code) override { deleteResponsed (code); }
    void renameProjectResponsed (int code) override { renameResponsed (code); }
    void importProjectDataResponsed (int code) override { importResponsed (code); }
    void queryExportProjectResponsed (int code) override { queryExportResponsed (code); }
    void exportProjectDataResponsed (int code) override { exportResponsed (code); }
    void readProjectFileErrorOccurred() override { readFileErrorOccurred(); }
    void deleteProjectRequestStarted() override { deleteStarted(); }
    void renameProjectRequestStarted() override { renameStarted(); }
    void importProjectDataRequestStarted() override { importStarted(); }
    void exportProjectDataRequestStarted() override { exportStarted(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectView)
};
