/*
 * Fixes the project manager's temporary file, reads the header and pattern blocks of ".prj" files,
 * and keeps the device values. The constructor starts the worker last and the destructor stops it
 * first. The checks against the device delegate to DeviceProjectRows.
 */
#include "ProjectDataManager.h"

#include "storage/AppFolders.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ItemFileFormat.h"

JUCE_IMPLEMENT_SINGLETON (ProjectDataManager)

const juce::File& ProjectDataManager::temporaryProjectFile()
{
    // The function-local static is built once, on first use, and its initialisation is
    // thread-safe.
    static const juce::File file = AppFolders::temporaryFolder().getChildFile ("tempProject.prj");
    return file;
}

ProjectDataManager::ProjectDataManager()
    : ItemDataManager ("ProjectDataManager", temporaryProjectFile(), ".prj")
{
    // The worker starts last, once the object is fully built.
    startWorker();
}

ProjectDataManager::~ProjectDataManager()
{
    // The worker stops before anything is taken apart. The base destructor's stopWorker then does
    // nothing.
    stopWorker();
    clearSingletonInstance();
}

bool ProjectDataManager::readHeaderBlock (const juce::File& file, juce::MemoryBlock& block)
{
    return readFirstBlock (file, block);
}

bool ProjectDataManager::readPatternBlock (const juce::File& file, juce::MemoryBlock& block, int index)
{
    // A negative index leaves a full-size zeroed block and false, the same result as reading
    // nothing.
    if (index < 0)
    {
        block.setSize (ItemFileFormat::kBlockSize, false);
        block.fillWith (0);
        return false;
    }
    // The 64-bit arithmetic keeps large indexes from overflowing int. Index 0 reads at 4,096 and
    // index 2 at 12,288.
    const auto offset = (static_cast<juce::int64> (index) + 1) * ItemFileFormat::kBlockSize;
    return ItemFileFormat::readWholeBlockAt (file, offset, block) && isPatternBlock (block);
}

bool ProjectDataManager::isHeaderBlock (const juce::MemoryBlock& block)
{
    return ItemFileFormat::isFirstBlock (block);
}

bool ProjectDataManager::isPatternBlock (const juce::MemoryBlock& block)
{
    return ItemFileFormat::isPatternBlock (block);
}

int ProjectDataManager::patternCountOf (const juce::MemoryBlock& headerBlock)
{
    return itemblock::furtherBlockCount (headerBlock);
}

bool ProjectDataManager::nameExistsOnDevice (const juce::String& name) const
{
    return DeviceProjectRows::getInstance()->hasRowNamed (name);
}

bool ProjectDataManager::idExistsOnDevice (int id) const
{
    return DeviceProjectRows::getInstance()->hasRowWithId (id);
}

void ProjectDataManager::resetCapacities() noexcept
{
    // -1 stands for "no value" until the request thread stores new capacities.
    remainingProjectCapacity = -1;
    remainingPatternCapacity = -1;
}
