#pragma once
// The fixture of the list model tests: the storage tests' sandbox and data directory,
// with the four list models fresh as well as the storage singletons.
#include "StorageTestSupport.h"
#include "pages/lists/ListModelSingletons.h"

namespace storagetest
{
class ListModelTest : public StorageTest
{
protected:
    void SetUp() override
    {
        ListModelSingletons::deleteAll();
        StorageTest::SetUp();
    }

    void TearDown() override
    {
        ListModelSingletons::deleteAll();
        StorageTest::TearDown();
    }
};
} // namespace storagetest
