#pragma once
// The soak run: steps chosen at random from a seed, run through quillby-cli's commands on
// one session with the application's request layer, against quillby-sim as a child
// process that meets a fault now and then, with some steps cancelled at a random moment.
// After every step it checks what the step left on both sides and what it said, then
// that the device's lists still come back right; the first broken rule ends the run.
//
// Threads: construct and run on the program's main thread, which is the message thread.
#include <array>
#include <cstdint>
#include <deque>
#include <juce_core/juce_core.h>
#include <string>

#include "FaultPlan.h"
#include "ResourceWatch.h"

namespace quillby::soak
{
struct SoakOptions
{
    std::uint64_t seed = 0;
    double seconds = 60.0;
    long operations = 0;  ///< 0: only the time limit
    std::string simulator; ///< the quillby-sim program
    juce::File workFolder; ///< the simulator's socket and state, the computer's folders
    ResourceBounds bounds;
    int cancelPercent = 12;
    bool verbose = false;
};

class SoakRun
{
public:
    explicit SoakRun (SoakOptions options);

    /** Runs until the limit or the first failure; answers the process exit code. */
    int run();

private:
    struct Totals
    {
        long operations = 0, checks = 0, cancels = 0, failures = 0;
        std::array<long, kFaultKinds> faults {};
    };

    bool fail (const std::string& why);
    void remember (const std::string& step);
    void printSummary (const ResourceSample& start, const ResourceSample& settled, const ResourceSample& end, double seconds) const;

    const SoakOptions options;
    Totals totals;
    std::deque<std::string> lastSteps;
    std::string failure;
};
} // namespace quillby::soak
