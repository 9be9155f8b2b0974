#pragma once
// A posted task that calls a member of a component on the message thread, unless the
// component has been deleted by then. How pages carry request-layer callbacks, which arrive
// on worker threads, over to the message thread (post it to a MessageThreadTaskBox).
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

#include "infra/AsyncTask.h"

template <typename ComponentType>
class ComponentCallTask final : public infra::IAsyncTask
{
public:
    ComponentCallTask (ComponentType* target, std::function<void (ComponentType&)> f)
        : self (target), fn (std::move (f))
    {
    }

    void run() override
    {
        if (auto* target = self.getComponent())
            fn (*target);
    }

private:
    juce::Component::SafePointer<ComponentType> self;
    std::function<void (ComponentType&)> fn;
};
