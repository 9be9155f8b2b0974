/*
 * Keeps a computer-side table in step with a directory. An AppFileList scans on the component's
 * own time-slice thread and broadcasts each finished scan. The callback then reloads the model
 * from the listed paths, re-sorts it and puts back the selection by file path. loadedPaths keeps
 * the listing the rows were built from, so row indices and paths stay matched until the next
 * reload.
 */
#include "ComputerListComponent.h"

#include "AppFileList.h"
#include "infra/TaskDrivenThread.h"
#include "storage/DirectorySettingManager.h"

ComputerListComponent::ComputerListComponent (juce::TableListBoxModel& model, const Setup& setup)
    : ItemTable (model, setup.columns, kNameColumnId),
      thread (setup.threadName)
{
    fileList = std::make_unique<AppFileList> (std::make_unique<AppFileFilter> (setup.filePatterns, "*", setup.description),
                                              thread);
    fileList->addChangeListener (this);
    thread.startThread (infra::toThreadPriority (kScanThreadPriority));
    setDirectory (DirectorySettingManager::getInstance()->getDataDirectoryFolder());
}

ComputerListComponent::~ComputerListComponent()
{
    // The listener is removed and the list released before the thread stops, so no later broadcast
    // reaches this component.
    fileList->removeChangeListener (this);
    fileList = nullptr;
    thread.stopThread (10000);
}

void ComputerListComponent::setDirectory (const juce::File& directory)
{
    JUCE_ASSERT_MESSAGE_THREAD
    fileList->setDirectoryToWatch (directory);
}

void ComputerListComponent::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    fileList->refresh();
    ItemTable::refresh();
}

juce::File ComputerListComponent::getDirectory() const
{
    return fileList->getDirectory();
}

juce::String ComputerListComponent::getSelectedName() const
{
    const auto item = getSelectedItem();
    return item ? item->name : juce::String();
}

juce::String ComputerListComponent::getSelectedPath() const
{
    const auto item = getSelectedItem();
    return item ? pathOf (*item) : juce::String();
}

juce::String ComputerListComponent::pathOf (const ListItem& item) const
{
    // The paths the rows were loaded from: the listing itself may be newer already.
    return loadedPaths[item.index];
}

int ComputerListComponent::rowOfPath (const juce::String& path) const
{
    if (path.isEmpty())
        return -1;
    // A linear search over the model's rows; it gives -1 for an empty path, no model or no match.
    for (int row = 0, rows = table.getModel() != nullptr ? table.getModel()->getNumRows() : 0; row < rows; ++row)
        if (const auto item = itemAt (row); item && pathOf (*item) == path)
            return row;
    return -1;
}

void ComputerListComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000));
    g.drawRect (getLocalBounds(), 1);
}

void ComputerListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The lock lets the table be touched whichever thread delivers the broadcast.
    const juce::MessageManagerLock lock;

    // The selection follows its file, never its row: a file that appears or goes moves the
    // rows under it, and an action on the selection must not hit another file.
    juce::StringArray selectedPaths;
    for (const auto& item : getSelectedItems())
        selectedPaths.add (pathOf (item));
    loadedPaths = fileList->getPaths();
    // loadModel takes the array by non-const reference, so it gets a copy and loadedPaths keeps
    // the listing as scanned.
    auto paths = loadedPaths;
    loadModel (paths);

    resort();
    table.updateContent();

    const auto root = fileList->getDirectory().getFullPathName();
    // A new directory drops the selection, since none of the old paths can be in it.
    if (root != lastRoot)
    {
        lastRoot = root;
        table.deselectAllRows();
        return;
    }
    // Example: a file selected at row 4, with a new file sorted above it, is selected again at row
    // 5.
    juce::SparseSet<int> rows;
    for (const auto& path : selectedPaths)
        if (const int row = rowOfPath (path); row >= 0)
            rows.addRange ({ row, row + 1 });
    // The selection is set without notification, and only when it differs.
    if (rows != table.getSelectedRows())
        table.setSelectedRows (rows, juce::dontSendNotification);
}
