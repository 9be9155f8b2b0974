#pragma once
// A computer-side item list: the files of one directory, listed on the component's own
// scan thread by an AppFileList that re-scans when the directory's last-write time
// changes (checked once a second), and handed to a computer list model that reads them,
// once for each finished scan.
// PcProjectListComponent and PcChordsetListComponent name it for their model and filter.
//
// Threads: everything on the message thread, except the directory scan, which runs on
// the component's time-slice thread; the listing's lock guards the found files.
#include "AppFileFilter.h"
#include "ItemTable.h"
#include "ListItemOf.h"

class ComputerListComponent : public ItemTable, private juce::ChangeListener
{
public:
    static constexpr int kNameColumnId = 1;
    static constexpr int kScanThreadPriority = 3;

    /** The directory listing that reloads itself when the directory changes (AppFileList.h). */
    class AppFileList;

    struct Setup
    {
        const char* threadName;
        const char* filePatterns;
        const char* description;
        std::vector<Column> columns;
    };

    ComputerListComponent (juce::TableListBoxModel& model, const Setup& setup);
    ~ComputerListComponent() override;

    /** Points the list at a directory; used at construction and by the folder buttons. */
    void setDirectory (const juce::File& directory);
    /** Re-scans the directory, re-sorts, updates the table and clears the selection. */
    void refresh();

    juce::String getSelectedName() const;
    /** The selected item's file (listing directory + the file name at its position), or "". */
    juce::String getSelectedPath() const;
    /** The file a row's item was loaded from. */
    juce::String pathOf (const ListItem& item) const;

    AppFileList& getFileList() noexcept { return *fileList; }
    juce::File getDirectory() const;

    void paint (juce::Graphics& g) override;

protected:
    /** Rebuilds the model from the listed files (full paths, in listing order). */
    virtual void loadModel (juce::StringArray& paths) = 0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::String lastRoot;
    /** The paths the model's rows were loaded from (a row's index points into them). */
    juce::StringArray loadedPaths;

    int rowOfPath (const juce::String& path) const;
    juce::TimeSliceThread thread;
    std::unique_ptr<AppFileList> fileList;
};

/** The list over one computer list model singleton. */
template <typename Model>
class ComputerListOf : public ComputerListComponent
{
public:
    explicit ComputerListOf (const Setup& setup) : ComputerListComponent (*Model::getInstance(), setup) {}

protected:
    std::optional<ListItem> itemAt (int row) const override
    {
        if (const auto r = Model::getInstance()->getRow (row))
            return toListItem (*r);
        return std::nullopt;
    }
    void loadModel (juce::StringArray& paths) override { Model::getInstance()->load (paths); }
};
