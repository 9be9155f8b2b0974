#pragma once
// A restore: the files of a backup the user ticked, sent to the device through their
// kind's controller, projects first, as a batch export of dropped files is: each file is
// checked whole first, and a name the device has already is asked about (replace, keep
// both, skip), so nothing on the device is replaced without the user's answer.
// Message thread; the run's progress and status from any thread.
#include "BackupComparison.h"
#include "WholeDeviceRun.h"

class DeviceRestore
{
public:
    static constexpr const char* kTitle = "Restore";

    DeviceRestore (TransferController& projects, TransferController& chordsets);

    /** Sends the rows' backup files from 'folder'; the words of why it cannot begin, else empty. */
    juce::String start (const juce::File& folder, const std::vector<BackupComparison::Row>& rows);
    void cancel() { run.cancel(); }

    const WholeDeviceRun& getRun() const noexcept { return run; }
    WholeDeviceRun& getRun() noexcept { return run; }
    /** The box at the end: what was sent, skipped and failed. */
    juce::String summary() const;

    std::function<void()> onEnded;

private:
    TransferController& projects;
    TransferController& chordsets;
    WholeDeviceRun run { "Restoring" };
    juce::File folder;
};
