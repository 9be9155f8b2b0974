/*
 * Tears down the four list-model singletons and then the storage singletons, for tests that must
 * start from nothing.
 */
#include "ListModelSingletons.h"

#include "infra/ThreadChecks.h"
#include "pages/lists/PcChordsetListModel.h"
#include "pages/lists/PcProjectListModel.h"
#include "pages/lists/PelkoChordsetListModel.h"
#include "pages/lists/PelkoProjectListModel.h"
#include "storage/StorageSingletons.h"

void ListModelSingletons::deleteAll()
{
    QVT_ASSERT_MESSAGE_THREAD
    PcProjectListModel::deleteInstance();
    PcChordsetListModel::deleteInstance();
    PelkoProjectListModel::deleteInstance();
    PelkoChordsetListModel::deleteInstance();
    // Last, because the device-side models reach their rows through storage singletons.
    StorageSingletons::deleteAll();
}
