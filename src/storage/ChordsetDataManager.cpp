/*
 * Implements the chord-set side of ItemDataManager. The constructor hands the base class the
 * temporary import file and the ".chs" extension, then starts the worker. The destructor stops the
 * worker before clearing the singleton pointer. Block reading and checking defer to the shared
 * first-block helpers, and name and ID lookups go to the device chord-set rows.
 */
#include "ChordsetDataManager.h"

#include "storage/AppFolders.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/ItemFileFormat.h"

JUCE_IMPLEMENT_SINGLETON (ChordsetDataManager)

const juce::File& ChordsetDataManager::temporaryChordsetFile()
{
    // A function-local static, so the path is built once on first call, including the call made
    // while the base class is constructed.
    static const juce::File file = AppFolders::temporaryFolder().getChildFile ("tempChordset.chs");
    return file;
}

ChordsetDataManager::ChordsetDataManager()
    : ItemDataManager ("ChordsetDataManager", temporaryChordsetFile(), ".chs")
{
    startWorker();
}

ChordsetDataManager::~ChordsetDataManager()
{
    stopWorker();
    clearSingletonInstance();
}

bool ChordsetDataManager::readChordsetBlock (const juce::File& file, juce::MemoryBlock& block)
{
    return readFirstBlock (file, block);
}

bool ChordsetDataManager::isChordsetBlock (const juce::MemoryBlock& block)
{
    return ItemFileFormat::isFirstBlock (block);
}

bool ChordsetDataManager::nameExistsOnDevice (const juce::String& name) const
{
    // Uses the DeviceChordsetRows singleton, so the answer reflects the device's last chord-set
    // list answer.
    return DeviceChordsetRows::getInstance()->hasRowNamed (name);
}

bool ChordsetDataManager::idExistsOnDevice (int id) const
{
    return DeviceChordsetRows::getInstance()->hasRowWithId (id);
}
