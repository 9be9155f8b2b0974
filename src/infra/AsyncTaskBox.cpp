/*
 * Posters append tasks to a pending vector under a spin lock, and the owner thread swaps that
 * vector with an executing vector so the batch runs without the lock. Each batch is deleted only
 * at the start of the next drain or in the destructor.
 */
#include "AsyncTaskBox.h"

namespace infra
{
namespace
{
    constexpr size_t kInitialCapacity = 56;
}

AsyncTaskBox::AsyncTaskBox()
{
    pending.reserve (kInitialCapacity);
    executing.reserve (kInitialCapacity);
}

AsyncTaskBox::~AsyncTaskBox()
{
    for (auto* t : executing)
        delete t;
    const juce::SpinLock::ScopedLockType sl (lock);
    for (auto* t : pending)
        delete t;
}

std::uint32_t AsyncTaskBox::post (IAsyncTask* task, PostMode mode)
{
    // No thread registers itself as time-critical, so automatic always blocks.
    if (mode == PostMode::nonBlocking)
    {
        // Returning 0 without storing the task leaves it with the caller, as postTask expects.
        if (! lock.tryEnter())
            return 0;
    }
    else
    {
        lock.enter();
    }
    pending.push_back (task);
    const auto serial = task->getSerialNumber();
    lock.exit();
    return serial;
}

void AsyncTaskBox::bindOwner (juce::Thread* thread)
{
    ownerThread = thread;
    ownerThreadId = thread != nullptr ? thread->getThreadId() : nullptr;
    setListener (this);
}

void AsyncTaskBox::taskPosted()
{
    if (auto* t = ownerThread.load())
        t->notify();
}

int AsyncTaskBox::executePendingTasks()
{
    for (auto* t : executing)
        delete t;
    executing.clear();

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        if (! pending.empty())
            std::swap (pending, executing);
    }

    // The count is taken before null entries are erased, so it includes them.
    const int count = static_cast<int> (executing.size());
    auto* current = juce::Thread::getCurrentThread();
    for (size_t i = 0; i < executing.size();)
    {
        // On exit the rest of the batch stays unrun and is deleted at the next drain or by the
        // destructor.
        if (current != nullptr && current->threadShouldExit())
            break;
        auto* task = executing[i];
        if (task == nullptr)
        {
            executing.erase (executing.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        task->run();
        ++i;
    }
    return count;
}

int AsyncTaskBox::getNumPending() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return static_cast<int> (pending.size());
}
} // namespace infra
