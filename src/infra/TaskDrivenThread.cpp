/*
 * Runs posted tasks on a framework thread. The constructor hands the inner box to nonBlockBox,
 * which then holds the only counted reference. post queues through it and sets posted. run binds
 * the box to this thread, calls onThreadStart and loops in runBatches until exit is requested,
 * reporting exceptions and resuming. The destructor stops the thread before releasing the box.
 */
#include "TaskDrivenThread.h"

#include "Log.h"

#include <exception>

namespace infra
{
// Example: -3 gives 0 and 12 gives 10, each with a debug line.
int clampThreadPriority (int value, const char* name)
{
    if (value < 0)
    {
        debugFormatted ("%s : lowerLimit=%d, value=%d", name, 0, value);
        return 0;
    }
    if (value > 10)
    {
        debugFormatted ("%s : upperLimit=%d, value=%d", name, 10, value);
        return 10;
    }
    return value;
}

// The bands are 0–1 background, 2–4 low, 5–6 normal, 7–8 high and 9 or more highest. Values are
// not clamped here.
juce::Thread::Priority toThreadPriority (int value)
{
    if (value <= 1)
        return juce::Thread::Priority::background;
    if (value <= 4)
        return juce::Thread::Priority::low;
    if (value <= 6)
        return juce::Thread::Priority::normal;
    if (value <= 8)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

TaskDrivenThread::TaskDrivenThread (const juce::String& name)
    : juce::Thread (name),
      innerBox (new AsyncTaskBox()),
      nonBlockBox (innerBox)
{
    // The wrapper holds the only counted reference from here on.
    innerBox = nullptr;
    // The wrapper is a member, not heap-owned: keep it alive past any stray release.
    nonBlockBox.incReferenceCount();
}

TaskDrivenThread::~TaskDrivenThread()
{
    if (! stopThread (stopTimeoutMs))
        QVT_FAIL();
    // release drops the counted reference to the inner box. The next call balances the
    // constructor's increment without deleting the member.
    nonBlockBox.release();
    nonBlockBox.decReferenceCountWithoutDeleting();
}

std::uint32_t TaskDrivenThread::post (IAsyncTask* task, PostMode mode)
{
    // posted is set after queuing, so the worker cannot clear it before the task is in the box.
    const auto serial = nonBlockBox.postTask (task, mode);
    posted = true;
    return serial;
}

bool TaskDrivenThread::startTaskThread (int taskPriority)
{
    return startThread (toThreadPriority (taskPriority));
}

bool TaskDrivenThread::runBatches()
{
    auto* box = nonBlockBox.getInner();
    while (! threadShouldExit())
    {
        while (posted.load() || wait (kIdleWaitMs))
        {
            if (threadShouldExit())
                return true;
            // Clearing before executing means a post made during execution sets posted again and
            // gets another pass.
            posted = false;
            box->executePendingTasks();
        }
    }
    return true;
}

void TaskDrivenThread::run()
{
    nonBlockBox.getInner()->bindOwner (this);

    if (! onThreadStart())
        return;

    for (;;)
    {
        try
        {
            // runBatches returns only when exit is requested. After an exception, it is entered
            // again with the queue as left.
            runBatches();
            break;
        }
        catch (const std::exception& e)
        {
            debugFormatted ("Exception : %s : %s", e.what(), getThreadName().toRawUTF8());
        }
        catch (const char* text)
        {
            debugFormatted ("Exception : %s : %s", text != nullptr ? text : "", getThreadName().toRawUTF8());
        }
        catch (...)
        {
            debugFormatted ("Unknown exception : %s", getThreadName().toRawUTF8());
        }
    }

    onThreadEnd();
}
} // namespace infra
