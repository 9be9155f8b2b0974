/*
 * Deletes the four list-model singletons and then the storage singletons, on the message thread
 * only.
 */
#include "ListModelSingletons.h"

#include "infra/ThreadChecks.h"
#include "storage/PcChordsetListModel.h"
#include "storage/PcProjectListModel.h"
#include "storage/PelkoChordsetListModel.h"
#include "storage/PelkoProjectListModel.h"
#include "storage/StorageSingletons.h"

void ListModelSingletons::deleteAll()
{
    QVT_ASSERT_MESSAGE_THREAD
    PcProjectListModel::deleteInstance();
    PcChordsetListModel::deleteInstance();
    PelkoProjectListModel::deleteInstance();
    PelkoChordsetListModel::deleteInstance();
    StorageSingletons::deleteAll();
}
