// quillby-window-soak: the application's window driven through real X input events for a
// while, against the simulated device with faults, checking after every step that nothing
// was lost, half-written or left open.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "CliArguments.h"
#include "WindowSoakRun.h"

namespace
{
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

int usage (const std::string& error)
{
    std::fprintf (stderr, "quillby-window-soak: %s (see --help)\n", error.c_str());
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    using namespace quillby;
    cli::CliArguments::Spec spec;
    spec.valueOptions = { "--seconds", "--steps", "--seed", "--app", "--sim", "--drop-tool", "--work", "--cancel-percent", "--rss-growth-mb" };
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

    soak::WindowSoakOptions options;
    std::string error;
    int seconds = 60, steps = 0, rssMb = 64;
    if (! arguments.getInt ("--seconds", 1, 1000000, 60, seconds, error) || ! arguments.getInt ("--steps", 0, 100000000, 0, steps, error)
        || ! arguments.getInt ("--cancel-percent", 0, 100, options.cancelPercent, options.cancelPercent, error)
        || ! arguments.getInt ("--rss-growth-mb", 1, 1000000, 64, rssMb, error))
        return usage (error);
    options.seconds = arguments.has ("--steps") && ! arguments.has ("--seconds") ? 1.0e12 : seconds;
    options.steps = steps;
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
    options.application = arguments.has ("--app") ? arguments.get ("--app") : std::string (QUILLBY_APP_EXECUTABLE);
    options.dropTool = arguments.has ("--drop-tool") ? arguments.get ("--drop-tool") : std::string (QUILLBY_DROP_EXECUTABLE);

    const bool ownFolder = ! arguments.has ("--work");
    if (ownFolder)
    {
        char pattern[] = "/tmp/quillby-window-soak-XXXXXX";
        if (::mkdtemp (pattern) == nullptr)
            return usage ("cannot make a work folder in /tmp");
        options.workFolder = juce::File (pattern);
    }
    else
        options.workFolder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--work"));
    if (! options.workFolder.createDirectory())
        return usage ("cannot make the work folder " + options.workFolder.getFullPathName().toStdString());

    int result = 0;
    {
        result = soak::WindowSoakRun (options).run();
    }
    // A failed run's folder is kept to be looked at, with its screenshot.
    if (result == 0 && ownFolder)
        options.workFolder.deleteRecursively();
    else
        std::printf ("quillby-window-soak: work folder kept: %s\n", options.workFolder.getFullPathName().toRawUTF8());
    return result;
}
