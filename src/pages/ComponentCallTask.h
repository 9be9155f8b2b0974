#pragma once
// A member call carried over to the message thread through a MessageThreadTaskBox. The
// task holds a safe pointer, so a component deleted before the task runs is skipped.
// Created on any thread; run on the message thread.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "infra/AsyncTask.h"

template <typename ComponentType>
class ComponentCallTask : public infra::IAsyncTask
{
public:
    ComponentCallTask (ComponentType* target, std::function<void (ComponentType&)> call)
        : self (target), fn (std::move (call)) {}

    void run() override
    {
        if (auto* target = self.getComponent())
            fn (*target);
    }

private:
    juce::Component::SafePointer<ComponentType> self;
    std::function<void (ComponentType&)> fn;
};
