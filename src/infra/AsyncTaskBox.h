#pragma once
// The queue behind a worker thread: posters append under a short lock, the owner
// thread swaps the whole pending batch out and runs it without holding the lock.
#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

#include "IAsyncTaskBox.h"

namespace infra
{
class AsyncTaskBox : public IAsyncTaskBox, public IAsyncTaskBox::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AsyncTaskBox>;

    AsyncTaskBox();
    ~AsyncTaskBox() override; // deletes queued tasks without running them

    juce::Thread::ThreadID getThreadId() const override { return ownerThreadId.load(); }
    std::uint32_t post (IAsyncTask* task, PostMode mode) override;

    /** Called on the owner thread before it drains the box. */
    void bindOwner (juce::Thread* thread);

    /** Runs on the owner thread; returns how many tasks the batch held. */
    int executePendingTasks();

    /** Wakes the owner thread. */
    void taskPosted() override;

    int getNumPending() const;

private:
    std::atomic<juce::Thread*> ownerThread { nullptr };
    std::atomic<juce::Thread::ThreadID> ownerThreadId { nullptr };
    std::vector<IAsyncTask*> pending;
    std::vector<IAsyncTask*> executing;
    juce::SpinLock lock;
};
} // namespace infra
