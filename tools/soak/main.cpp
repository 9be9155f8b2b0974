// quillby-soak: hours of random operations and faults against the simulated device,
// checking after every step that nothing was lost or half-written.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "CliArguments.h"
#include "SoakRun.h"
#include "storage/AppFolders.h"

namespace
{
const char* const kHelp =
    "Usage: quillby-soak [--seconds N | --operations N] [--seed N] [--sim PATH] [--work DIR]\n"
    "                    [--cancel-percent P] [--rss-growth-mb M] [--verbose]\n"
    "\n"
    "Runs quillby-sim as a child process and, through the application's request layer,\n"
    "lists, imports, exports, renames and deletes projects and chord sets, gets and sends\n"
    "the pattern and makes backups, chosen at random from the seed, while the simulator\n"
    "meets faults (busy, refusal, no room, CRC errors, silence, disconnects, slow answers,\n"
    "restarts of its process) and P percent of the steps (default 12) are cancelled at a\n"
    "random moment. After every step it checks the files on both sides and what the step\n"
    "said, and lists the device; it stops at the first broken rule with the seed and the\n"
    "last steps. Resident memory may grow by M MiB (default 64), descriptors by 8 and\n"
    "threads by 4 after the first 25 steps.\n"
    "\n"
    "Exit: 0 no failure, 1 a failure (or the simulator did not start), 2 wrong arguments.\n";

int usage (const std::string& error)
{
    std::fprintf (stderr, "quillby-soak: %s (see --help)\n", error.c_str());
    return 2;
}

struct SingletonsDeletedAtExit
{
    ~SingletonsDeletedAtExit() { juce::DeletedAtShutdown::deleteAll(); }
};
} // namespace

int main (int argc, char* argv[])
{
    using namespace quillby;
    cli::CliArguments::Spec spec;
    spec.valueOptions = { "--seconds", "--operations", "--seed", "--sim", "--work", "--cancel-percent", "--rss-growth-mb" };
    spec.flagOptions = { "--verbose" };
    const auto arguments = cli::CliArguments::parse (std::vector<std::string> (argv + 1, argv + argc), spec);
    if (arguments.wantsHelp())
    {
        std::fputs (kHelp, stdout);
        return 0;
    }
    if (! arguments.error().empty())
        return usage (arguments.error());
    if (! arguments.positional().empty())
        return usage ("unexpected \"" + arguments.positional().front() + "\"");

    soak::SoakOptions options;
    std::string error;
    int seconds = 60, operations = 0, rssMb = 64;
    if (! arguments.getInt ("--seconds", 1, 1000000, 60, seconds, error) || ! arguments.getInt ("--operations", 0, 100000000, 0, operations, error)
        || ! arguments.getInt ("--cancel-percent", 0, 100, options.cancelPercent, options.cancelPercent, error)
        || ! arguments.getInt ("--rss-growth-mb", 1, 1000000, 64, rssMb, error))
        return usage (error);
    // A count of operations alone runs as long as it takes.
    options.seconds = arguments.has ("--operations") && ! arguments.has ("--seconds") ? 1.0e12 : seconds;
    options.operations = operations;
    options.bounds.residentGrowthKiB = (long) rssMb * 1024;
    options.verbose = arguments.has ("--verbose");
    if (arguments.has ("--seed"))
    {
        const auto text = arguments.get ("--seed");
        char* end = nullptr;
        options.seed = std::strtoull (text.c_str(), &end, 10);
        if (text.empty() || *end != 0)
            return usage ("--seed needs a whole number, not \"" + text + "\"");
    }
    else
        options.seed = std::random_device() ();
    options.simulator = arguments.has ("--sim") ? arguments.get ("--sim") : std::string (QUILLBY_SIM_EXECUTABLE);

    // Everything the run writes lives in the work folder: the simulator's state, the
    // client's settings and temporary files (through HOME), the imports and backups.
    const bool ownFolder = ! arguments.has ("--work");
    if (ownFolder)
    {
        char pattern[] = "/tmp/quillby-soak-XXXXXX";
        if (::mkdtemp (pattern) == nullptr)
            return usage ("cannot make a work folder in /tmp");
        options.workFolder = juce::File (pattern);
    }
    else
        options.workFolder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--work"));
    if (! options.workFolder.createDirectory())
        return usage ("cannot make the work folder " + options.workFolder.getFullPathName().toStdString());
    const auto home = options.workFolder.getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    AppFolders::useOwnTemporaryFolder ("quillby-soak");

    int result = 0;
    {
        SingletonsDeletedAtExit singletons;
        result = soak::SoakRun (options).run();
    }
    // A failed run's folder is kept to be looked at.
    if (result == 0 && ownFolder)
        options.workFolder.deleteRecursively();
    else
        std::printf ("quillby-soak: work folder kept: %s\n", options.workFolder.getFullPathName().toRawUTF8());
    return result;
}
