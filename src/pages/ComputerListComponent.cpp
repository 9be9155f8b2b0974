#include "ComputerListComponent.h"

#include <filesystem>

#include "infra/TaskDrivenThread.h"
#include "storage/DirectorySettingManager.h"

ComputerListComponent::AppFileList::AppFileList (std::unique_ptr<AppFileFilter> filter, juce::TimeSliceThread& scanThread)
    : FilterOwner { std::move (filter) },
      juce::DirectoryContentsList (FilterOwner::filter.get(), scanThread)
{
    startTimer (kWatchIntervalMs);
}

ComputerListComponent::AppFileList::~AppFileList()
{
    stopTimer();
    clear(); // stops the scan before the filter goes
}

juce::int64 ComputerListComponent::AppFileList::lastWriteTimeOf (const juce::File& directory)
{
    if (! directory.isDirectory())
        return 0;
    return directory.getLastModificationTime().toMilliseconds();
}

juce::int64 ComputerListComponent::AppFileList::lastWriteStampOf (const juce::File& directory)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time (directory.getFullPathName().toStdString(), error);
    return error ? 0 : static_cast<juce::int64> (stamp.time_since_epoch().count());
}

void ComputerListComponent::AppFileList::setDirectoryToWatch (const juce::File& directory)
{
    setDirectory (directory, false, true);
    directoryTime = lastWriteTimeOf (directory);
    directoryStamp = lastWriteStampOf (directory);
}

void ComputerListComponent::AppFileList::timerCallback()
{
    // Adding, removing or renaming a file changes the folder's time; editing one does not.
    const auto stamp = lastWriteStampOf (getDirectory());
    if (stamp != directoryStamp)
    {
        refresh();
        directoryStamp = stamp;
        directoryTime = lastWriteTimeOf (getDirectory());
    }
}

//==============================================================================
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

juce::String ComputerListComponent::getSelectedName() const
{
    const auto item = getSelectedItem();
    return item ? item->name : juce::String();
}

juce::String ComputerListComponent::getSelectedPath() const
{
    const auto item = getSelectedItem();
    if (! item || ! juce::isPositiveAndBelow (item->index, fileList->getNumFiles()))
        return {};
    juce::DirectoryContentsList::FileInfo info;
    if (! fileList->getFileInfo (item->index, info)) // read under the listing's lock
        return {};
    return fileList->getDirectory().getChildFile (info.filename).getFullPathName();
}

void ComputerListComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000));
    g.drawRect (getLocalBounds(), 1);
}

void ComputerListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const juce::MessageManagerLock lock;

    juce::StringArray paths;
    for (int i = 0; i < fileList->getNumFiles(); ++i)
    {
        const auto file = fileList->getFile (i); // each read under the listing's lock
        if (file != juce::File())
            paths.add (file.getFullPathName());
    }
    loadModel (paths);

    resort();
    table.updateContent();

    const auto root = fileList->getDirectory().getFullPathName();
    if (root != lastRoot)
    {
        lastRoot = root;
        table.deselectAllRows();
    }
}
