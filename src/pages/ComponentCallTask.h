#pragma once
// A posted task that calls a member of a component on the message thread, unless the
// component has been deleted by then. How pages carry request-layer callbacks, which arrive
// on worker threads, over to the message thread (post it to a MessageThreadTaskBox).
//
// The task reaches its component through the component's Target, a weak reference that the
// component makes on the message thread when it is built (a const member) and that worker
// threads only copy. Copying one only counts a reference; making one from the component
// would touch the component's weak-reference master, which only the message thread may.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

#include "infra/AsyncTask.h"
#include "infra/ThreadChecks.h"

template <typename ComponentType>
class ComponentCallTask final : public infra::IAsyncTask
{
public:
    /** A component's handle for the tasks posted to it. Made on the message thread, as a
        member of the component, so that it exists before any worker can post; copied on
        any thread; followed on the message thread only. */
    class Target
    {
    public:
        explicit Target (ComponentType& component) : pointer (&component)
        {
            QVT_ASSERT_MESSAGE_THREAD
        }

        /** The component, or nullptr once it has been deleted. Message thread. */
        ComponentType* get() const { return pointer.getComponent(); }

    private:
        juce::Component::SafePointer<ComponentType> pointer;
    };

    /** Any thread: keeps a copy of the target. */
    ComponentCallTask (const Target& componentTarget, std::function<void (ComponentType&)> f)
        : target (componentTarget), fn (std::move (f))
    {
    }

    void run() override
    {
        if (auto* component = target.get())
            fn (*component);
    }

private:
    const Target target;
    std::function<void (ComponentType&)> fn;
};
