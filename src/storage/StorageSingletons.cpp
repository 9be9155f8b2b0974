#include "StorageSingletons.h"

#include "storage/ChordsetDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/PcChordsetListModel.h"
#include "storage/PcProjectListModel.h"
#include "storage/PelkoChordsetListModel.h"
#include "storage/PelkoProjectListModel.h"
#include "storage/ProjectDataManager.h"

void StorageSingletons::deleteAll()
{
    PcProjectListModel::deleteInstance();
    PcChordsetListModel::deleteInstance();
    PelkoProjectListModel::deleteInstance();
    PelkoChordsetListModel::deleteInstance();
    ProjectDataManager::deleteInstance();
    ChordsetDataManager::deleteInstance();
    DirectorySettingManager::deleteInstance();
}
