#include "ChordsetDataManager.h"

#include "infra/Log.h"
#include "storage/AppFolders.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/ItemFileFormat.h"

JUCE_IMPLEMENT_SINGLETON (ChordsetDataManager)

const juce::File& ChordsetDataManager::temporaryChordsetFile()
{
    static const juce::File file = AppFolders::temporaryFolder().getChildFile ("tempChordset.chs");
    return file;
}

ChordsetDataManager::ChordsetDataManager()
    : ItemDataManager ("ChordsetDataManager", temporaryChordsetFile(), ".chs")
{
    startTaskThread (infra::clampThreadPriority (0, "ChordsetDataManager::ChordsetDataManager"));
    // An import cut short by the last run leaves its partial file behind.
    deleteTemporaryFile();
}

ChordsetDataManager::~ChordsetDataManager()
{
    if (! stopThread (kStopTimeoutMs))
        QVT_FAIL();
    clearSingletonInstance();
}

bool ChordsetDataManager::readChordsetBlock (const juce::File& file, juce::MemoryBlock& block)
{
    return ItemFileFormat::readWholeBlockAt (file, 0, block) && isChordsetBlock (block);
}

bool ChordsetDataManager::isChordsetBlock (const juce::MemoryBlock& block)
{
    return ItemFileFormat::isFirstBlock (block);
}

bool ChordsetDataManager::nameExistsOnDevice (const juce::String& name) const
{
    return DeviceChordsetRows::getInstance()->hasRowNamed (name);
}

bool ChordsetDataManager::idExistsOnDevice (int id) const
{
    return DeviceChordsetRows::getInstance()->hasRowWithId (id);
}
