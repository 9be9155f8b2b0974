#pragma once
// A destination for tasks: the box decides on which thread a posted task runs.
//
// Threads: postTask and post may be called from any thread (that is their purpose); the
// task then runs on the box's thread, or at once when the caller is that thread.
// getThreadId and isWorkerBox from any thread. setListener once, before tasks are posted
// from other threads; the listener's taskPosted is called on the posting thread.
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

#include "AsyncTask.h"
#include "ExistenceConfirmable.h"

namespace infra
{
enum class PostMode
{
    automatic = 0,  ///< block unless the calling thread is registered as time-critical
    blocking = 1,   ///< wait for the box's lock
    nonBlocking = 2 ///< try the lock once; refuse the task if it is taken
};

class IAsyncTaskBox : public juce::ReferenceCountedObject
{
public:
    static constexpr std::uint32_t kNullTask = 0xFFFFFFFFu;

    class Listener : public virtual ExistenceConfirmable
    {
    public:
        ~Listener() override = default;
        virtual void taskPosted() = 0;
    };

    using Ptr = juce::ReferenceCountedObjectPtr<IAsyncTaskBox>;

    ~IAsyncTaskBox() override = default;

    /** The id of the thread that runs this box's tasks; nullptr while none is bound. */
    virtual juce::Thread::ThreadID getThreadId() const = 0;
    /** True for every box that runs its tasks on a worker thread. */
    virtual bool isWorkerBox() const { return true; }
    /** Queues the task; returns its serial number, or 0 when the task was not accepted. */
    virtual std::uint32_t post (IAsyncTask* task, PostMode mode) = 0;

    /** Runs the task at once when called on the box's own thread; otherwise queues it.
        Returns the serial number, 0 when refused (the task stays the caller's), and
        0xFFFFFFFF for a null task. */
    std::uint32_t postTask (IAsyncTask* p_task, PostMode mode = PostMode::automatic);

    void setListener (Listener* p_listener);

protected:
    std::atomic<Listener*> pListener { nullptr };
};
} // namespace infra
