#pragma once
// How long the transfer engine waits. The defaults are the product's; tests shorten them
// through EngineTimings::use() before the engine starts.
#include "infra/Timings.h"

struct EngineTimingValues
{
    /** The devices are listed again this often, so that a plug or an unplug is seen. */
    int pollIntervalMs = 1000;
    /** One wait of a transfer thread for the device's answer to a sent block. */
    int answerWaitMs = 300000;
};

using EngineTimings = infra::Timings<EngineTimingValues>;
