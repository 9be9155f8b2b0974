#pragma once
// How long a device session waits. The defaults are the program's; tests shorten them
// through SessionTimings::use() before the session exists.
#include "infra/Timings.h"

namespace quillby::cli
{
struct SessionTimingValues
{
    /** Quiet time (no event, no progress) after which a run gives up. */
    int silenceLimitMs = 20000;
    /** How long connect() waits for the device. */
    int connectLimitMs = 5000;
};

using SessionTimings = infra::Timings<SessionTimingValues>;
} // namespace quillby::cli
