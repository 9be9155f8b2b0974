#pragma once
// The reader of one opened device: a thread at the highest priority that reads
// whole input reports in 1000 ms slices and hands every report (report ID dropped) to
// its callback, on the reader thread.
// Constructed and destroyed on the opening thread; the destructor waits for the
// reader thread, so it must not run while a lock the callback takes is held.
#include <juce_core/juce_core.h>

#include <atomic>

#include "HidConnection.h"
#include "HidDeviceCaps.h"
#include "HidDeviceReadCallback.h"

namespace corio
{
class HidDeviceRead : private juce::Thread
{
public:
    /** Starts reading at once. A null connection (the device could not be opened)
        ends the reader thread at once, as a failed open does. */
    HidDeviceRead (const HidDeviceCaps& caps, HidDeviceReadCallback& callback, HidConnection::Ptr connection);
    ~HidDeviceRead() override;

    static constexpr int kReadSliceMs = 1000;
    static constexpr int kRetryPauseMs = 1000;

private:
    void run() override;

    const HidDeviceCaps caps;
    HidDeviceReadCallback& callback;
    HidConnection::Ptr connection;
    std::atomic<bool> stopFlag { false };
    juce::WaitableEvent stopEvent { true };
};
} // namespace corio
