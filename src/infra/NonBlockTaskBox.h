#pragma once
// A thin wrapper that holds the only counted reference to a worker's inner box and
// forwards posts to it. (No thread in this program registers as time-critical, so
// posts are forwarded directly.)
#include "AsyncTaskBox.h"

namespace infra
{
class NonBlockTaskBox : public IAsyncTaskBox
{
public:
    explicit NonBlockTaskBox (AsyncTaskBox::Ptr innerBox) : inner (std::move (innerBox)) {}
    ~NonBlockTaskBox() override { inner = nullptr; }

    juce::Thread::ThreadID getThreadId() const override { return inner != nullptr ? inner->getThreadId() : nullptr; }
    std::uint32_t post (IAsyncTask* task, PostMode mode) override { return inner->postTask (task, mode); }

    AsyncTaskBox* getInner() const noexcept { return inner.get(); }
    void release() { inner = nullptr; }

private:
    AsyncTaskBox::Ptr inner;
};
} // namespace infra
