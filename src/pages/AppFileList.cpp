#include "AppFileList.h"

#include <algorithm>
#include <filesystem>

ComputerListComponent::AppFileList::AppFileList (std::unique_ptr<AppFileFilter> fileFilter, juce::TimeSliceThread& scanThread)
    : filter (std::move (fileFilter)),
      thread (scanThread)
{
    jassert (filter != nullptr);
    startTimer (kWatchIntervalMs);
}

ComputerListComponent::AppFileList::~AppFileList()
{
    stopTimer();
    stopScanning(); // before the filter and the listing go
    cancelPendingUpdate();
}

juce::int64 ComputerListComponent::AppFileList::lastWriteTimeOf (const juce::File& folder)
{
    if (! folder.isDirectory())
        return 0;
    return folder.getLastModificationTime().toMilliseconds();
}

juce::int64 ComputerListComponent::AppFileList::lastWriteStampOf (const juce::File& folder)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time (folder.getFullPathName().toStdString(), error);
    return error ? 0 : static_cast<juce::int64> (stamp.time_since_epoch().count());
}

void ComputerListComponent::AppFileList::setDirectoryToWatch (const juce::File& folder)
{
    JUCE_ASSERT_MESSAGE_THREAD
    {
        const juce::ScopedLock sl (lock);
        directory = folder;
    }
    directoryTime = lastWriteTimeOf (folder);
    directoryStamp = lastWriteStampOf (folder);
    refresh();
}

void ComputerListComponent::AppFileList::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopScanning();
    loading = true;
    thread.addTimeSliceClient (this);
}

void ComputerListComponent::AppFileList::stopScanning()
{
    // A scan checks the request count between entries, so it leaves at once; removing the
    // client waits for that, after which no scan of an older request can deliver anything.
    ++generation;
    thread.removeTimeSliceClient (this);
}

void ComputerListComponent::AppFileList::timerCallback()
{
    // Adding, removing or renaming a file changes the folder's time; editing one does not.
    const auto folder = getDirectory();
    const auto stamp = lastWriteStampOf (folder);
    if (stamp != directoryStamp)
    {
        refresh();
        directoryStamp = stamp;
        directoryTime = lastWriteTimeOf (folder);
    }
}

int ComputerListComponent::AppFileList::useTimeSlice()
{
    const auto request = generation.load();
    auto result = scan (getDirectory(), request);
    if (result)
    {
        {
            const juce::ScopedLock sl (lock);
            finished = std::move (result);
            finishedGeneration = request;
        }
        triggerAsyncUpdate();
    }
    return -1; // one pass per request: refresh adds the listing to the thread again
}

std::optional<ComputerListComponent::AppFileList::Listing>
ComputerListComponent::AppFileList::scan (const juce::File& folder, juce::uint32 request) const
{
    Listing result { folder, {} };
    if (! folder.isDirectory())
        return result;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        if (generation.load() != request)
            return std::nullopt;

        const auto file = entry.getFile();
        if (! filter->isFileSuitable (file))
            continue;

        FileInfo info;
        info.filename = file.getFileName();
        info.fileSize = entry.getFileSize();
        info.modificationTime = entry.getModificationTime();
        info.creationTime = entry.getCreationTime();
        info.isDirectory = false;
        info.isReadOnly = entry.isReadOnly();
        result.files.push_back (std::move (info));
    }

    // Sorted once, after the whole directory is read.
    std::sort (result.files.begin(), result.files.end(), [] (const FileInfo& a, const FileInfo& b)
    {
        return a.filename.compareNatural (b.filename) < 0;
    });
    return result;
}

void ComputerListComponent::AppFileList::handleAsyncUpdate()
{
    {
        const juce::ScopedLock sl (lock);
        if (! finished)
            return;
        // A refresh after this scan finished asked for a newer one, which will deliver.
        if (finishedGeneration != generation.load())
        {
            finished.reset();
            return;
        }
        listing = std::move (*finished);
        finished.reset();
    }
    loading = false;
    // Synchronous, so that no listener can see this listing before it is told about it.
    sendSynchronousChangeMessage();
}

juce::File ComputerListComponent::AppFileList::getDirectory() const
{
    const juce::ScopedLock sl (lock);
    return directory;
}

int ComputerListComponent::AppFileList::getNumFiles() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (listing.files.size());
}

bool ComputerListComponent::AppFileList::getFileInfo (int index, FileInfo& result) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, listing.files.size()))
        return false;
    result = listing.files[static_cast<size_t> (index)];
    return true;
}

juce::File ComputerListComponent::AppFileList::getFile (int index) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, listing.files.size()))
        return {};
    return listing.directory.getChildFile (listing.files[static_cast<size_t> (index)].filename);
}

juce::StringArray ComputerListComponent::AppFileList::getPaths() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray paths;
    paths.ensureStorageAllocated (static_cast<int> (listing.files.size()));
    for (const auto& info : listing.files)
        paths.add (listing.directory.getChildFile (info.filename).getFullPathName());
    return paths;
}
