// quillby-window-soak: the application's window driven through real X input events for a
// while, against the simulated device with faults, checking after every step that nothing
// was lost, half-written or left open.
#include <juce_events/juce_events.h>

#include <cstdio>

#include "SoakCommandLine.h"
#include "WindowSoakRun.h"

namespace
{
// Program name placed before every usage error and also given to the command-line reader and to
// finish, so all their messages use the same name.
const char* const kProgram = "quillby-window-soak";
// Printed unchanged for --help. The exit codes listed at its end are the ones main returns: 2 from
// usage, otherwise the run's result.
const char* const kHelp =
    "Usage: quillby-window-soak [--seconds N | --steps N] [--seed N] [--app PATH] [--sim PATH]\n"
    "                           [--drop-tool PATH] [--work DIR] [--cancel-percent P]\n"
    "                           [--rss-growth-mb M] [--verbose]\n"
    "\n"
    "Starts quillby-sim and the application (with a home of its own in the work folder) on\n"
    "the X display in $DISPLAY and drives its window with real input events chosen at random\n"
    "from the seed: clicks on rows and buttons (also with Shift or Ctrl), keys, drags between\n"
    "the lists, files dropped from outside, the PATTERN page's menu, page switches, and an\n"
    "answer to every window that opens; P percent of the progress windows (default 15) are\n"
    "cancelled at a random moment. The simulator meets faults meanwhile (busy, refusal, no\n"
    "room, CRC errors, silence, disconnects, slow answers, restarts of its process). After\n"
    "every step it checks that the program runs and answers, wrote no sanitizer report, left\n"
    "whole files and whole device items, did what history.txt says, closed every window it\n"
    "opened, and that its memory (+M MiB, default 64), descriptors (+8) and threads (+4)\n"
    "stay within bounds after the first 10 steps. The first broken rule ends the run with\n"
    "the seed, the step, the last 20 actions and a screenshot in the work folder.\n"
    "\n"
    "Exit: 0 no failure, 1 a failure (or a program did not start), 2 wrong arguments.\n";

// Writes "quillby-window-soak: <error> (see --help)" to stderr and returns 2, so each argument
// failure in main ends with a single return of this value.
int usage (const std::string& error)
{
    std::fprintf (stderr, "%s: %s (see --help)\n", kProgram, error.c_str());
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    using namespace quillby;
    const auto arguments = cli::CliArguments::parse (std::vector<std::string> (argv + 1, argv + argc),
                                                     soak::SoakCommandLine::spec ("--steps", { "--app", "--drop-tool" }));
    // Help is checked before the parse error, so --help prints usage and exits 0 even when other
    // arguments are wrong.
    if (arguments.wantsHelp())
    {
        std::fputs (kHelp, stdout);
        return 0;
    }
    if (! arguments.error().empty())
        return usage (arguments.error());
    // Bare words are not accepted, and only the first stray one is named, e.g. unexpected "foo".
    if (! arguments.positional().empty())
        return usage ("unexpected \"" + arguments.positional().front() + "\"");

    soak::WindowSoakOptions options;
    soak::SoakCommandLine line;
    // Seeds the reader with the run's default percent, so if read leaves it untouched, the value
    // copied back below is still that default.
    line.cancelPercent = options.cancelPercent;
    // An empty string from read means every option was valid; anything else goes to usage and exit
    // 2.
    if (const auto error = line.read (arguments, "--steps", kProgram); ! error.empty())
        return usage (error);
    options.seconds = line.seconds;
    options.steps = line.count;
    options.seed = line.seed;
    options.cancelPercent = line.cancelPercent;
    options.bounds.residentGrowthKiB = line.residentGrowthKiB;
    options.verbose = line.verbose;
    options.workFolder = line.workFolder;
    // Each path flag falls back to an executable path fixed at build time when it is not given.
    options.simulator = arguments.has ("--sim") ? arguments.get ("--sim") : std::string (QUILLBY_SIM_EXECUTABLE);
    options.application = arguments.has ("--app") ? arguments.get ("--app") : std::string (QUILLBY_APP_EXECUTABLE);
    options.dropTool = arguments.has ("--drop-tool") ? arguments.get ("--drop-tool") : std::string (QUILLBY_DROP_EXECUTABLE);

    // The run's result becomes the exit code, after finish has been given it.
    const int result = soak::WindowSoakRun (options).run();
    line.finish (result, kProgram);
    return result;
}
