#pragma once
// Deletes the four list models, then the storage singletons (StorageSingletons), in the
// order the application's shutdown deletes them. For tests that need a clean start.
// Message thread, with no transfer running.
struct ListModelSingletons
{
    static void deleteAll();
};
