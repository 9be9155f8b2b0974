/*
 * Deletes the storage singletons on the message thread, each through its own deleteInstance, with
 * the directory setting manager deleted last of all.
 */
#include "StorageSingletons.h"

#include "infra/ThreadChecks.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"

void StorageSingletons::deleteAll()
{
    QVT_ASSERT_MESSAGE_THREAD
    DeviceProjectRows::deleteInstance();
    DeviceChordsetRows::deleteInstance();
    ProjectDataManager::deleteInstance();
    ChordsetDataManager::deleteInstance();
    DirectorySettingManager::deleteInstance();
}
