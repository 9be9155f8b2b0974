#pragma once
// The directory listing behind a computer-side list: the files (no subfolders, no hidden
// files) of one directory that its filter accepts, in natural name order. It re-scans when
// asked to and when the directory's last-write time changes, which it checks once a second.
//
// A scan reads the whole directory in one pass on the owner's time-slice thread and sorts
// once. The finished listing replaces the old one on the message thread, directly followed
// by one change message: listeners see each finished scan exactly once, never a listing
// that is half read, and positions in the listing stay those of the listing a listener
// last loaded. A refresh during a scan abandons that scan and starts over.
//
// Threads: setDirectoryToWatch, refresh and the change message on the message thread; the
// getters from any thread (they read under the listing's lock). Owns its filter; borrows
// the time-slice thread, which must outlive it.
#include "ComputerListComponent.h"

#include <atomic>
#include <optional>
#include <vector>

class ComputerListComponent::AppFileList : public juce::ChangeBroadcaster,
                                           private juce::TimeSliceClient,
                                           private juce::AsyncUpdater,
                                           private juce::Timer
{
public:
    using FileInfo = juce::DirectoryContentsList::FileInfo;
    static constexpr int kWatchIntervalMs = 1000;

    AppFileList (std::unique_ptr<AppFileFilter> filter, juce::TimeSliceThread& thread);
    ~AppFileList() override;

    /** Lists the directory's files and remembers its last-write time. Message thread. */
    void setDirectoryToWatch (const juce::File& directory);
    /** Starts a new scan of the directory; a scan still running is abandoned. Message thread. */
    void refresh();
    /** True from a refresh until its listing has replaced the old one. Any thread. */
    bool isStillLoading() const noexcept { return loading; }

    /** The directory asked for last. Any thread. */
    juce::File getDirectory() const;
    /** The listing's size and entries (a file is its directory joined with its name). Any thread. */
    int getNumFiles() const;
    bool getFileInfo (int index, FileInfo& result) const;
    juce::File getFile (int index) const;
    /** Every listed file's full path in listing order, read under one lock. Any thread. */
    juce::StringArray getPaths() const;

    const AppFileFilter& getFilter() const noexcept { return *filter; }

    /** The listed directory's last-write time, ms since 1970 UTC; 0 when unreadable. Message thread. */
    juce::int64 getDirectoryTime() const noexcept { return directoryTime; }
    static juce::int64 lastWriteTimeOf (const juce::File& directory);

private:
    struct Listing
    {
        juce::File directory;
        std::vector<FileInfo> files;
    };

    int useTimeSlice() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    /** Reads and sorts the directory; nothing when a newer request overtook this scan. */
    std::optional<Listing> scan (const juce::File& directory, juce::uint32 generation) const;
    /** Abandons any scan and waits until the scan thread has left this listing. */
    void stopScanning();

    /** The last-write time at the file system's own resolution (whole seconds are too
        coarse: two changes within one second would look like one); 0 when unreadable. */
    static juce::int64 lastWriteStampOf (const juce::File& directory);

    const std::unique_ptr<AppFileFilter> filter;
    juce::TimeSliceThread& thread;

    juce::CriticalSection lock;
    juce::File directory;             // guarded by lock: the scan thread reads it
    Listing listing;                  // guarded by lock
    std::optional<Listing> finished;  // guarded by lock: a scan waiting for the message thread
    juce::uint32 finishedGeneration = 0; // guarded by lock

    /** Counts the requests: a scan whose number is no longer the latest is dropped. */
    std::atomic<juce::uint32> generation { 0 };
    std::atomic<bool> loading { false };

    juce::int64 directoryTime = 0;
    juce::int64 directoryStamp = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppFileList)
};
