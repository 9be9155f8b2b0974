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
    if (! item)
        return {};
    // The listing's own directory, read with the name under the listing's lock: the rows
    // were loaded from this listing, whatever directory was asked for since.
    const auto file = fileList->getFile (item->index);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

void ComputerListComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000));
    g.drawRect (getLocalBounds(), 1);
}

void ComputerListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const juce::MessageManagerLock lock;

    auto paths = fileList->getPaths();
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
