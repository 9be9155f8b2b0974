#include "MessageThreadTaskBox.h"

#include <memory>

namespace infra
{
namespace
{
    // Owns the task, so a task whose message is never delivered (the loop ended)
    // is still deleted.
    struct TaskMessage final : juce::Message
    {
        explicit TaskMessage (IAsyncTask* t) : task (t) {}
        std::unique_ptr<IAsyncTask> task;
    };
} // namespace

juce::Thread::ThreadID MessageThreadTaskBox::getThreadId() const
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        return mm->getCurrentMessageThread();
    return nullptr;
}

std::uint32_t MessageThreadTaskBox::post (IAsyncTask* task, PostMode)
{
    const auto serial = task->getSerialNumber();
    task->postMessage (new TaskMessage (task));
    return serial;
}
} // namespace infra
