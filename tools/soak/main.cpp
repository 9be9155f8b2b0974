// quillby-soak: hours of random operations and faults against the simulated device,
// checking after every step that nothing was lost or half-written.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#include "SoakCommandLine.h"
#include "SoakRun.h"
#include "storage/AppFolders.h"

namespace
{
const char* const kProgram = "quillby-soak";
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

// Exit code 2 is the one the help text gives for wrong arguments.
int usage (const std::string& error)
{
    std::fprintf (stderr, "%s: %s (see --help)\n", kProgram, error.c_str());
    return 2;
}

struct SingletonsDeletedAtExit
{
    // Deletes JUCE's DeletedAtShutdown singletons when the scope in main closes, after the run
    // object is gone and before finish is called.
    ~SingletonsDeletedAtExit() { juce::DeletedAtShutdown::deleteAll(); }
};
} // namespace

int main (int argc, char* argv[])
{
    using namespace quillby;
    const auto arguments = cli::CliArguments::parse (std::vector<std::string> (argv + 1, argv + argc),
                                                     soak::SoakCommandLine::spec ("--operations", {}));
    // Help is checked before argument errors, so it prints even when other arguments fail.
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
    soak::SoakCommandLine line;
    // The command line starts with the run's default cancel percentage, which read may replace.
    line.cancelPercent = options.cancelPercent;
    // Everything the run writes lives in the work folder: the simulator's state, the
    // client's settings and temporary files (through HOME), the imports and backups.
    if (const auto error = line.read (arguments, "--operations", kProgram); ! error.empty())
        return usage (error);
    options.seconds = line.seconds;
    options.operations = line.count;
    options.seed = line.seed;
    options.cancelPercent = line.cancelPercent;
    options.bounds.residentGrowthKiB = line.residentGrowthKiB;
    options.verbose = line.verbose;
    options.workFolder = line.workFolder;
    // --sim overrides the simulator path fixed at build time.
    options.simulator = arguments.has ("--sim") ? arguments.get ("--sim") : std::string (QUILLBY_SIM_EXECUTABLE);

    // HOME and XDG_CONFIG_HOME are moved into the work folder before the run begins, so the
    // client's settings and temporary files are written there.
    const auto home = options.workFolder.getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    AppFolders::useOwnTemporaryFolder ("quillby-soak");

    // The inner block makes the run and the singletons end before finish reports the result.
    int result = 0;
    {
        SingletonsDeletedAtExit singletons;
        result = soak::SoakRun (options).run();
    }
    line.finish (result, kProgram);
    return result;
}
