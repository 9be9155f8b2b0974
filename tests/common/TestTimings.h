#pragma once
// The pages and the transfer engine at test pace: the same code with shorter waits, for the
// tests that open pages or the main window. The program itself always runs at its own pace.
#include "TestSupport.h"
#include "devicelink/engine/EngineTimings.h"
#include "pages/PageTimings.h"

namespace quillby::test
{
inline PageTimingValues testPageTimings()
{
    PageTimingValues t;
    t.infoPollMs = 200; // leaves the request layer idle between questions
    t.progressPollMs = 50;
    t.progressLingerMs = 100;
    return t;
}

inline EngineTimingValues testEngineTimings()
{
    EngineTimingValues t;
    t.pollIntervalMs = 50; // a plug or an unplug is seen at once
    return t;
}

/** Both, for as long as this object lives. */
struct TestPace
{
    ScopedTimings<PageTimingValues> pages { testPageTimings() };
    ScopedTimings<EngineTimingValues> engine { testEngineTimings() };
};
} // namespace quillby::test
