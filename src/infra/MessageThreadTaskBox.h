#pragma once
// Carries tasks over to the GUI message thread. Components embed one and re-post
// callbacks that arrive on worker threads through it.
#include "IAsyncTaskBox.h"

namespace infra
{
class MessageThreadTaskBox : public IAsyncTaskBox
{
public:
    /** The message thread's id, or nullptr when no message manager exists. */
    juce::Thread::ThreadID getThreadId() const override;
    bool isWorkerBox() const override { return false; }
    /** Posts the task as a message to itself; never blocks or fails. */
    std::uint32_t post (IAsyncTask* task, PostMode mode) override;

    /** True when called on the thread that runs this box's tasks. */
    bool isOwnThread() const { return juce::Thread::getCurrentThreadId() == getThreadId(); }
};
} // namespace infra
