// Calls carried from worker threads over to a component on the message thread: they reach
// the component while it lives, and none reaches it once it has been deleted, also while
// the workers go on posting. The workers only copy the component's target; under the
// sanitizers, a worker that touched the component itself would be caught here.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "infra/MessageThreadTaskBox.h"
#include "pages/ComponentCallTask.h"

using namespace quillby::test;

namespace
{
/** Counts the calls that reach it. */
struct CountingComponent : juce::Component
{
    explicit CountingComponent (std::atomic<int>& callCount) : calls (callCount) {}

    std::atomic<int>& calls;
    const ComponentCallTask<CountingComponent>::Target callTarget { *this };
};

/** Keeps the workers at most kLimit undelivered tasks ahead of the message thread, so that
    they post all the time without flooding the message queue. */
class TasksOnTheirWay
{
public:
    static constexpr int kLimit = 64;

    /** Worker: waits for room; false once stopped. */
    bool take()
    {
        std::unique_lock<std::mutex> lock (mutex);
        room.wait (lock, [this] { return count < kLimit || stopped; });
        ++count;
        return ! stopped;
    }

    /** A task was delivered (or deleted undelivered). */
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            --count;
        }
        room.notify_one();
    }

    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopped = true;
        }
        room.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable room;
    int count = 0;
    bool stopped = false;
};
} // namespace

TEST (ComponentCallTask, NoCallReachesAComponentDeletedWhileWorkersPost)
{
    constexpr int kWorkers = 2;
    constexpr int kCallsBeforeDeletion = 200;
    constexpr int kPostsAfterDeletion = 400;

    std::atomic<int> calls { 0 };
    auto component = std::make_unique<CountingComponent> (calls);
    const juce::ReferenceCountedObjectPtr<infra::MessageThreadTaskBox> box { new infra::MessageThreadTaskBox() };
    TasksOnTheirWay onTheirWay;
    std::atomic<int> posted { 0 };

    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back ([target = component->callTarget, box, &onTheirWay, &posted] {
            while (onTheirWay.take())
            {
                // The task's function owns the token; the token goes when the task does.
                const auto delivered = std::shared_ptr<void> (nullptr, [&onTheirWay] (void*) { onTheirWay.release(); });
                box->postTask (new ComponentCallTask<CountingComponent> (target, [delivered] (CountingComponent& c) { ++c.calls; }));
                ++posted;
            }
            onTheirWay.release();
        });

    EXPECT_TRUE (pumpUntil ([&] { return calls >= kCallsBeforeDeletion; }));
    component.reset();
    const int callsAtDeletion = calls;
    const int postedAtDeletion = posted;
    EXPECT_TRUE (pumpUntil ([&] { return posted >= postedAtDeletion + kPostsAfterDeletion; }));
    onTheirWay.stop();
    for (auto& w : workers)
        w.join();

    // Every task still on its way is delivered now; none may call.
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (calls, callsAtDeletion);
}
