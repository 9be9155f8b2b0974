/*
 * Holds the import path shared by the project and chord-set managers. An import starts the
 * temporary file with its first block, appends each further block, and finishImport moves the file
 * into the data directory under a safe, unique name. The import name is stored on the message
 * thread and read during finishImport, with importNameLock guarding it between the two.
 * problemWritingImport checks both folders by writing a probe file in each. The most derived class
 * starts and stops the worker thread through startWorker and stopWorker.
 */
#include "ItemDataManager.h"

#include "infra/FileTools.h"
#include "infra/Log.h"
#include "infra/ThreadChecks.h"
#include "protocol/ItemNameRules.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemFileFormat.h"
#include "storage/ItemNames.h"

ItemDataManager::ItemDataManager (const juce::String& name, const juce::File& tempFile, const juce::String& ext)
    : infra::TaskDrivenThread (name), temporaryFile (tempFile), extension (ext)
{
    // An import cut short by the last run leaves its partial file behind.
    deleteTemporaryFile();
}

void ItemDataManager::startWorker()
{
    const auto name = getThreadName();
    // The text has the form "Name::Name", for example "ProjectDataManager::ProjectDataManager",
    // which matches the form of the report made in stopWorker.
    startTaskThread (infra::clampThreadPriority (0, (name + "::" + name).toRawUTF8()));
}

void ItemDataManager::stopWorker()
{
    // The derived destructor calls stopWorker and so does this class's destructor, so the second
    // call must do nothing.
    if (! isThreadRunning())
        return;
    // Reported under the owning manager's destructor, as the log has always named it.
    const auto name = getThreadName();
    // False means the thread was still running after kStopTimeoutMs (10,000 ms). The report then
    // reads like "ProjectDataManager::~ProjectDataManager()".
    if (! stopThread (kStopTimeoutMs))
        infra::detail::reportFail ((name + "::~" + name + "()").toRawUTF8());
}

ItemDataManager::~ItemDataManager()
{
    // When the derived destructor has already stopped the worker, this call returns at once.
    stopWorker();
}

bool ItemDataManager::readFirstBlock (const juce::File& file, juce::MemoryBlock& block)
{
    // The && short-circuits, so the 0x83 0x49 check runs only after a full 4,096-byte block was
    // read.
    return ItemFileFormat::readWholeBlockAt (file, 0, block) && ItemFileFormat::isFirstBlock (block);
}

void ItemDataManager::setImportName (const juce::String& name)
{
    QVT_ASSERT_MESSAGE_THREAD
    auto copy = name;
    const juce::ScopedLock sl (importNameLock);
    std::swap (importName, copy);
}

juce::String ItemDataManager::getImportName() const
{
    // The reader gets its own copy under the same lock, so it never sees a name while it is half
    // replaced.
    const juce::ScopedLock sl (importNameLock);
    return importName;
}

juce::File ItemDataManager::recreateTemporaryFile()
{
    infra::FileTools::createAnyhow (temporaryFile);
    return temporaryFile;
}

bool ItemDataManager::deleteTemporaryFile()
{
    // juce::File::deleteFile also answers true when the file did not exist to begin with.
    return temporaryFile.deleteFile();
}

bool ItemDataManager::startTemporaryFile (const juce::MemoryBlock& firstBlock)
{
    // The first block goes into a freshly created file. If creation fails, nothing is appended.
    return infra::FileTools::createAnyhow (temporaryFile) && appendToFile (temporaryFile, firstBlock);
}

bool ItemDataManager::appendToTemporaryFile (const juce::MemoryBlock& block)
{
    return appendToFile (temporaryFile, block);
}

bool ItemDataManager::appendToFile (const juce::File& file, const void* data, size_t size)
{
    // A juce::FileOutputStream on an existing file starts at its end, so each call appends. The
    // stream is opened and closed per call, so each block is flushed before the call returns.
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return false;
    // A zero size writes nothing but still succeeds once the stream has opened.
    if (size > 0 && ! out.write (data, size))
        return false;
    out.flush();
    // The status also catches write errors that surface only during the flush.
    return out.getStatus().wasOk();
}

bool ItemDataManager::appendToFile (const juce::File& file, const juce::MemoryBlock& data)
{
    return appendToFile (file, data.getData(), data.getSize());
}

juce::File ItemDataManager::finishImport()
{
    return finishImport (DirectorySettingManager::getInstance()->getDataDirectoryFolder());
}

juce::File ItemDataManager::finishImport (const juce::File& dataDirectory)
{
    // With no folder, nothing is moved and the temporary file stays for another attempt.
    if (dataDirectory == juce::File())
        return {};

    // The name comes from the device: only its safe form may become part of a path.
    const auto name = getImportName();
    // The stem differs from the name when a character was replaced, the name was cut to 32
    // characters, or an empty name became "Unnamed".
    const auto stem = ItemNames::safeFileStem (name);
    if (stem != name)
        infra::debugText ("Import name \"" + name + "\" stored as \"" + stem + "\"");
    const auto base = stem + "_" + ItemNames::fileTimeStamp (juce::Time::getCurrentTime());
    // Never over another file: a second import of the name within the second, or of a name
    // with the same safe form, gets "_2", "_3", ...
    auto target = dataDirectory.getChildFile (base + extension);
    // The loop takes the first free name. If "<base>.prj" exists, it tries "<base>_2.prj", then
    // "<base>_3.prj", and so on.
    for (int n = 2; target.exists(); ++n)
        target = dataDirectory.getChildFile (base + "_" + juce::String (n) + extension);
    // Accepts only a file directly inside the folder.
    if (target.getParentDirectory() != dataDirectory)
        return {};

    // The target comes first in the argument order. On failure the temporary file is left where it
    // was.
    if (! infra::FileTools::moveAnyhow (target, temporaryFile))
        return {};
    return target;
}

juce::String ItemDataManager::problemWritingImport() const
{
    return problemWritingImport (DirectorySettingManager::getInstance()->getDataDirectoryFolder());
}

juce::String ItemDataManager::problemWritingImport (const juce::File& dataDirectory) const
{
    if (dataDirectory == juce::File())
        return "no data directory is set";
    // The data directory is checked first and then the temporary file's folder. The first problem
    // found is the one reported.
    for (const auto& folder : { dataDirectory, temporaryFile.getParentDirectory() })
    {
        // createDirectory also succeeds when the folder already exists.
        if (const auto made = folder.createDirectory(); made.failed())
            return "cannot create the folder " + folder.getFullPathName() + ": " + made.getErrorMessage();
        // getNonexistentChildFile picks a name that is not in use, so the probe never writes over
        // an existing file.
        const auto probe = folder.getNonexistentChildFile (".quillby-write-check", ".tmp", false);
        if (const auto written = probe.create(); written.failed())
            return "cannot write a file in " + folder.getFullPathName() + ": " + written.getErrorMessage();
        probe.deleteFile();
    }
    // An empty text means both folders took a new file.
    return {};
}

bool ItemDataManager::isValidName (const juce::String& name)
{
    return itemname::isValidName (name);
}
