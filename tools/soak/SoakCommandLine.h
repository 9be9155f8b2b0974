#pragma once
// What both soak programs read from their command line in the same way (the length, the
// seed, the memory bound, the cancel share, the work folder, --verbose), and how both
// begin and end a run in their work folder. Main thread.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <set>
#include <string>

#include "CliArguments.h"

namespace quillby::soak
{
struct SoakCommandLine
{
    /** The options both programs take; 'countOption' names the count ("--steps",
        "--operations"), 'more' the program's own value options. */
    static cli::CliArguments::Spec spec (const std::string& countOption, std::set<std::string> more);

    /** Reads the shared options, and makes the work folder (its own under /tmp, named
        after 'program', unless --work names one); empty on success, otherwise why not. */
    std::string read (const cli::CliArguments& arguments, const std::string& countOption, const std::string& program);

    /** A passed run's own folder is removed; any other is kept and named. */
    void finish (int result, const std::string& program) const;

    double seconds = 60.0; ///< a count alone runs as long as it takes
    int count = 0;
    std::uint64_t seed = 0;
    long residentGrowthKiB = 64 * 1024;
    int cancelPercent = -1; ///< -1: the program's own default
    bool verbose = false;
    juce::File workFolder;
    bool ownFolder = false;
};
} // namespace quillby::soak
