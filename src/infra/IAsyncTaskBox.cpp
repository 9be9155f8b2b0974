/*
 * Runs a task at once and deletes it on the box's own thread; otherwise queues it and wakes the
 * listener.
 */
#include "IAsyncTaskBox.h"

#include "Log.h"

namespace infra
{
std::uint32_t IAsyncTaskBox::postTask (IAsyncTask* p_task, PostMode mode)
{
    if (! QVT_ASSERT (p_task))
        return kNullTask;

    if (juce::Thread::getCurrentThreadId() == getThreadId())
    {
        const auto serial = p_task->getSerialNumber();
        p_task->run();
        delete p_task;
        return serial;
    }

    const auto serial = post (p_task, mode);
    // A refused task is not deleted here, and the listener is not told.
    if (serial == 0)
        return 0;

    if (auto* listener = pListener.load())
    {
        // A listener without the live signature is dropped, so later posts skip it.
        if (QVT_ASSERT (QVT_EXISTS (listener)))
            listener->taskPosted();
        else
            pListener = nullptr;
    }
    return serial;
}

void IAsyncTaskBox::setListener (Listener* p_listener)
{
    if (! QVT_ASSERT (QVT_EXISTS (p_listener)))
        return;
    pListener = p_listener;
}
} // namespace infra
