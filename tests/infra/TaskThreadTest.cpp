/*
 * Tests a worker thread that runs heap-allocated tasks from a queue, and the task box interface it
 * shares with a box that hands tasks over to the JUCE message thread. FunctionTask wraps a lambda
 * as a task and can count its own deletions, so a test can see that the worker deletes the tasks
 * it is given, whether it runs them or not. Worker gives its thread a name, which lets tests match
 * log lines, and its destructor stops that thread. The last test checks how thread priorities are
 * clamped and which clamps are logged.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestSupport.h"
#include "infra/MessageThreadTaskBox.h"
#include "infra/TaskDrivenThread.h"

#include <atomic>
#include <functional>
#include <stdexcept>

using quillby::test::pumpUntil;
using quillby::test::waitUntil;

namespace
{
class FunctionTask : public infra::IAsyncTask
{
public:
    explicit FunctionTask (std::function<void()> f, std::atomic<int>* deletions = nullptr)
        : fn (std::move (f)), deleted (deletions) {}
    // Counts the deletion only when a counter was passed in, which lets a test see that the queue
    // owned the task.
    ~FunctionTask() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    void run() override { fn(); }

private:
    std::function<void()> fn;
    std::atomic<int>* deleted;
};

class Worker : public infra::TaskDrivenThread
{
public:
    Worker() : infra::TaskDrivenThread ("TestWorker") {}
    // stopThread gets ten seconds here; a worker that does not stop within that time fails the
    // test instead of hanging it.
    ~Worker() override
    {
        if (! stopThread (10000))
            QVT_FAIL();
    }
};
} // namespace

TEST (TaskDrivenThread, TasksPostedBeforeStartRunAfterStart)
{
    Worker worker;
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 3; ++i)
        EXPECT_NE (worker.postTask (new FunctionTask ([&] { ++ran; })), 0u);
    EXPECT_EQ (ran.load(), 0);

    ASSERT_TRUE (worker.startTaskThread (0));
    EXPECT_TRUE (waitUntil ([&] { return ran.load() == 3; }));
}

TEST (TaskDrivenThread, TasksRunInPostingOrderOnTheWorker)
{
    Worker worker;
    worker.startTaskThread (0);
    // order is a plain vector that only the worker writes. The main thread reads it only after
    // done reaches 50, and the atomic increment after each push_back makes those writes visible to
    // that read.
    std::vector<int> order;
    std::atomic<bool> wrongThread { false };
    std::atomic<int> done { 0 };
    for (int i = 0; i < 50; ++i)
        worker.postTask (new FunctionTask ([&, i] {
            if (! worker.isOwnThread())
                wrongThread = true;
            order.push_back (i);
            ++done;
        }));
    ASSERT_TRUE (waitUntil ([&] { return done.load() == 50; }));
    EXPECT_FALSE (wrongThread.load());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (order[(size_t) i], i);
}

TEST (TaskDrivenThread, PostingFromItsOwnThreadRunsAtOnce)
{
    Worker worker;
    worker.startTaskThread (0);
    std::atomic<bool> ranBeforeReturn { false };
    std::atomic<bool> done { false };
    std::atomic<std::uint32_t> returned { 0 }, innerSerial { 0 };

    worker.postTask (new FunctionTask ([&] {
        // innerRan is local to the outer task. If postTask queued the inner task instead of
        // running it, ranBeforeReturn would read false.
        bool innerRan = false;
        auto* inner = new FunctionTask ([&] { innerRan = true; });
        innerSerial = inner->getSerialNumber();
        returned = worker.postTask (inner);
        ranBeforeReturn = innerRan;
        done = true;
    }));
    ASSERT_TRUE (waitUntil ([&] { return done.load(); }));
    EXPECT_TRUE (ranBeforeReturn.load());
    // A task that runs at once still returns its own serial number. innerSerial was read from the
    // task before it was handed over.
    EXPECT_EQ (returned.load(), innerSerial.load());
}

TEST (TaskDrivenThread, ThrowingTaskIsReportedAndTheWorkerGoesOn)
{
    quillby::test::LogCapture capture;
    Worker worker;
    worker.startTaskThread (0);

    std::atomic<int> after { 0 };
    worker.postTask (new FunctionTask ([] { throw std::runtime_error ("boom"); }));
    // A std::exception is logged as "Exception : <what> : <thread name>", and any other thrown
    // value as "Unknown exception : <thread name>". The third task shows that the worker goes on
    // after both.
    ASSERT_TRUE (waitUntil ([&] { return capture.debugContains ("Exception : boom : TestWorker"); }));

    worker.postTask (new FunctionTask ([] { throw 42; }));
    ASSERT_TRUE (waitUntil ([&] { return capture.debugContains ("Unknown exception : TestWorker"); }));

    worker.postTask (new FunctionTask ([&] { ++after; }));
    EXPECT_TRUE (waitUntil ([&] { return after.load() == 1; }));
}

TEST (TaskDrivenThread, QueuedTasksAreDeletedUnrunWhenTheThreadGoes)
{
    std::atomic<int> ran { 0 }, deleted { 0 };
    {
        // A worker that was never started still owns its queue, so destroying it deletes all five
        // tasks without running them.
        Worker worker; // never started
        for (int i = 0; i < 5; ++i)
            worker.postTask (new FunctionTask ([&] { ++ran; }, &deleted));
    }
    EXPECT_EQ (ran.load(), 0);
    EXPECT_EQ (deleted.load(), 5);
}

TEST (TaskBox, NullTaskIsRefusedAndLogged)
{
    quillby::test::LogCapture capture;
    Worker worker;
    // A null task gets kNullTask back and a log line that names the check that failed.
    EXPECT_EQ (worker.postTask (nullptr), infra::IAsyncTaskBox::kNullTask);
    EXPECT_TRUE (capture.logged ("infra::IAsyncTaskBox::postTask - p_task")) << capture.fileText();
}

TEST (TaskBox, SerialNumbersCountUpByOne)
{
    FunctionTask a ([] {}), b ([] {});
    // Two tasks built back to back on one thread get consecutive serial numbers.
    EXPECT_EQ (b.getSerialNumber(), a.getSerialNumber() + 1);
}

TEST (MessageThreadTaskBox, CarriesTasksOverToTheMessageThread)
{
    infra::MessageThreadTaskBox box;
    // The box lives on the stack. Its count is raised here and lowered at the end without
    // deleting, so nothing tries to free it.
    box.incReferenceCount();
    // The test thread is the message thread, so the box treats it as its own thread.
    EXPECT_TRUE (box.isOwnThread());

    Worker worker;
    worker.startTaskThread (0);
    std::atomic<bool> ranOnMessageThread { false }, posted { false };
    worker.postTask (new FunctionTask ([&] {
        box.postTask (new FunctionTask ([&] {
            ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }));
        posted = true;
    }));
    // A task posted from the worker reaches the message thread only through its message loop, so
    // the test pumps messages while it waits.
    EXPECT_TRUE (pumpUntil ([&] { return ranOnMessageThread.load(); }));

    // From the message thread itself the task runs before postTask returns.
    bool direct = false;
    box.postTask (new FunctionTask ([&] { direct = true; }));
    EXPECT_TRUE (direct);
    box.decReferenceCountWithoutDeleting();
}

TEST (ClampThreadPriority, ClampsAndReportsOutOfRangeValues)
{
    quillby::test::LogCapture capture;
    struct Case { int value; int expected; const char* report; };
    // The cases set the range to 0..10. A value outside it is clamped and logged with the owner,
    // the limit it broke and the value; the limits themselves pass silently.
    const Case cases[] = {
        { -1, 0, "Owner : lowerLimit=0, value=-1" },
        { 11, 10, "Owner : upperLimit=10, value=11" },
        { 0, 0, nullptr },
        { 10, 10, nullptr },
    };
    for (auto& c : cases)
    {
        // Counting debug lines first shows that an in-range value adds none.
        const auto before = capture.debugLines().size();
        EXPECT_EQ (infra::clampThreadPriority (c.value, "Owner"), c.expected);
        const auto lines = capture.debugLines();
        if (c.report != nullptr)
            EXPECT_TRUE (lines.contains (c.report)) << c.value;
        else
            EXPECT_EQ (lines.size(), before) << c.value;
    }
}
