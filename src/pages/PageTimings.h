#pragma once
// How often the pages look at the device and at a running transfer. The defaults are the
// product's; tests shorten them through PageTimings::use() before a page or a progress
// window exists.
#include "infra/Timings.h"

struct PageTimingValues
{
    /** A shown page asks the device for its information (lists, capacities, current pattern). */
    int infoPollMs = 1000;
    /** The progress window reads the transfer's progress. */
    int progressPollMs = 1000;
    /** A finished transfer's progress window stays on screen this long. */
    int progressLingerMs = 500;
};

using PageTimings = infra::Timings<PageTimingValues>;
