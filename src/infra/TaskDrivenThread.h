#pragma once
// A named worker thread that runs the tasks posted to it, one at a time, in
// posting order. Tasks may be posted before the thread starts; they run once it
// does. A task posted from the worker itself runs at once.
#include <juce_core/juce_core.h>

#include <atomic>

#include "AsyncTaskBox.h"
#include "Log.h"
#include "NonBlockTaskBox.h"

namespace infra
{
/** Clamps a thread priority to the framework's 0..10, reporting values outside it. */
int clampThreadPriority (int value, const char* name);

/** Maps the 0 (lowest) to 10 (highest) priority scale onto the framework's priorities. */
juce::Thread::Priority toThreadPriority (int value);

class TaskDrivenThread : public IAsyncTaskBox, public juce::Thread
{
public:
    explicit TaskDrivenThread (const juce::String& name);
    /** Subclasses stop the thread first with their own time-out; this stops it again
        with stopTimeoutMs and deletes queued tasks unrun. */
    ~TaskDrivenThread() override;

    juce::Thread::ThreadID getThreadId() const override { return nonBlockBox.getThreadId(); }
    std::uint32_t post (IAsyncTask* task, PostMode mode) override;

    /** Starts the worker at the given framework priority (0..10). */
    bool startTaskThread (int taskPriority);

    /** True when called on this worker thread. */
    bool isOwnThread() const { return juce::Thread::getCurrentThreadId() == getThreadId(); }

    /** The longest idle wait between two exit checks. */
    static constexpr int kIdleWaitMs = 300000;

protected:
    virtual bool onThreadStart() { return true; }
    virtual void onThreadEnd() {}

    int stopTimeoutMs = 300000;

private:
    void run() override;
    bool runBatches();

    AsyncTaskBox::Ptr innerBox;
    NonBlockTaskBox nonBlockBox;
    std::atomic<bool> posted { false };
};
} // namespace infra
