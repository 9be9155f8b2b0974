#pragma once
// Deletes the GUI-free storage singletons in one go, in the order the application's
// shutdown deletes them: the device rows first, then the data managers, then the
// settings manager (which writes the settings file). Meant for tests and tools that need
// a clean start; the application itself leaves this to the deleted-at-shutdown list.
// The table models on the GUI side have their own (ListModelSingletons).
// Message thread, with no transfer running.
struct StorageSingletons
{
    static void deleteAll();
};
