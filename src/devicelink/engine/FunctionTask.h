#pragma once
// A posted task that runs a function: how the device link hands a call, with copies
// of its arguments, to the thread that owns the state it touches.
#include <functional>
#include <utility>

#include "infra/AsyncTask.h"

class FunctionTask final : public infra::IAsyncTask
{
public:
    explicit FunctionTask (std::function<void()> f) : function (std::move (f)) {}
    void run() override
    {
        if (function)
            function();
    }

private:
    std::function<void()> function;
};
