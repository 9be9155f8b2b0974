#pragma once
// What the project and chord-set data managers have in common: the temporary file that
// receives an item while it is imported from the device, appending blocks to it, and
// turning it into a file of the data directory at the end.
//
// Threads: the worker thread exists for the owner's shutdown order only; no task is
// posted to it. Every operation runs on its caller's thread: the request thread for
// transfers, the message thread for setImportName and the name checks. Transfers are
// serialised by the request layer, so one import at a time uses the temporary file.
#include <juce_events/juce_events.h>

#include "infra/TaskDrivenThread.h"

class ItemDataManager : public infra::TaskDrivenThread, private juce::DeletedAtShutdown
{
public:
    /** Message thread (page): the device item's name, stored before an import is asked for. */
    void setImportName (const juce::String& name);
    juce::String getImportName() const;

    /** The temporary file's path (no file-system change). */
    const juce::File& getTemporaryFile() const noexcept { return temporaryFile; }

    /** Makes the temporary file exist empty (folders created, an old file replaced) and answers its path. */
    juce::File recreateTemporaryFile();

    /** Deletes the temporary file; true when no file is left. */
    bool deleteTemporaryFile();

    /** Recreates the temporary file and writes the first block of an import to it. */
    bool startTemporaryFile (const juce::MemoryBlock& firstBlock);

    /** Appends a further block of an import to the temporary file. */
    bool appendToTemporaryFile (const juce::MemoryBlock& block);

    /** Opens the file for appending (16,384-byte buffer), writes the bytes and closes it. */
    static bool appendToFile (const juce::File& file, const void* data, size_t size);
    static bool appendToFile (const juce::File& file, const juce::MemoryBlock& data);

    /** Moves the temporary file into the folder as
        <safe import name>_<%Y%m%d_%H%M%S><extension>, or with "_2", "_3", ... before the
        extension when a file of that name is there already (none is ever replaced).
        The import name is reduced to its safe file-name form (ItemNames::safeFileStem),
        so the file always lands directly inside the folder.
        Answers the created file, or File() when nothing was moved (the temporary file stays). */
    juce::File finishImport (const juce::File& folder);
    /** The same into the data directory. */
    juce::File finishImport();

    /** Any thread: why an import could not be written into the folder (it or the temporary
        folder missing and not creatable, or refusing a new file), naming the folder; an
        empty text when both take a file. Tries a file in each and removes it again. */
    juce::String problemWritingImport (const juce::File& folder) const;
    /** The same for the data directory ("no data directory is set" when there is none). */
    juce::String problemWritingImport() const;

    /** The name rules (itemname::isValidName). */
    static bool isValidName (const juce::String& name);

    /** Reads the file's first 4,096 bytes; true when the whole block was there and it starts 0x83 0x49. */
    static bool readFirstBlock (const juce::File& file, juce::MemoryBlock& block);

protected:
    /** Deletes a temporary file that an import cut short by the last run left behind. */
    ItemDataManager (const juce::String& threadName, const juce::File& temporaryFile, const juce::String& extension);
    /** Starts the worker thread (named threadName, priority 0). The most derived
        constructor calls it last: a thread started earlier would see the object half built. */
    void startWorker();
    /** Stops the worker thread (10,000 ms limit; a failure is logged). The most derived
        destructor calls it first: a thread still running while the object is taken apart
        would see it half destroyed. Stopping a stopped worker does nothing. */
    void stopWorker();
    ~ItemDataManager() override;

    static constexpr int kStopTimeoutMs = 10000;

private:
    const juce::File temporaryFile;
    const juce::String extension;

    juce::CriticalSection importNameLock;
    juce::String importName;
};
