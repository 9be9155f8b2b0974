/*
 * Declares the options both soak programs share and reads them into the struct, making the work
 * folder as it goes. finish removes or names that folder at the end. finish depends on ownFolder
 * and workFolder, so it must follow a successful read.
 */
#include "SoakCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace quillby::soak
{
cli::CliArguments::Spec SoakCommandLine::spec (const std::string& countOption, std::set<std::string> more)
{
    cli::CliArguments::Spec spec;
    spec.valueOptions = std::move (more);
    // The count option is added under the caller's name, so each program chooses "--steps" or
    // "--operations" while sharing the rest.
    spec.valueOptions.insert ({ "--seconds", countOption, "--seed", "--sim", "--work", "--cancel-percent", "--rss-growth-mb" });
    spec.flagOptions = { "--verbose" };
    return spec;
}

std::string SoakCommandLine::read (const cli::CliArguments& arguments, const std::string& countOption, const std::string& program)
{
    std::string error;
    int wholeSeconds = 60, rssMb = 64;
    if (! arguments.getInt ("--seconds", 1, 1000000, 60, wholeSeconds, error) || ! arguments.getInt (countOption, 0, 100000000, 0, count, error)
        || ! arguments.getInt ("--cancel-percent", 0, 100, cancelPercent, cancelPercent, error)
        || ! arguments.getInt ("--rss-growth-mb", 1, 1000000, 64, rssMb, error))
        return error;
    // A count given without --seconds sets the limit to 1e12 seconds, so only the count ends the
    // run.
    seconds = arguments.has (countOption) && ! arguments.has ("--seconds") ? 1.0e12 : wholeSeconds;
    residentGrowthKiB = (long) rssMb * 1024;
    verbose = arguments.has ("--verbose");
    if (arguments.has ("--seed"))
    {
        const auto text = arguments.get ("--seed");
        char* end = nullptr;
        // The seed is parsed in base 10, and an empty text or any trailing character is refused,
        // so "12x" fails.
        seed = std::strtoull (text.c_str(), &end, 10);
        if (text.empty() || *end != 0)
            return "--seed needs a whole number, not \"" + text + "\"";
    }
    else
        seed = std::random_device() ();

    ownFolder = ! arguments.has ("--work");
    if (ownFolder)
    {
        // mkdtemp replaces the six X's in place and creates the folder, so pattern then holds its
        // real path.
        auto pattern = "/tmp/" + program + "-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            return "cannot make a work folder in /tmp";
        workFolder = juce::File (pattern);
    }
    else
        workFolder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--work"));
    // With --work, an existing folder is accepted as it stands.
    if (! workFolder.createDirectory())
        return "cannot make the work folder " + workFolder.getFullPathName().toStdString();
    return {};
}

void SoakCommandLine::finish (int result, const std::string& program) const
{
    // A failed run's folder is kept to be looked at (with its screenshot, for the window).
    if (result == 0 && ownFolder)
        workFolder.deleteRecursively();
    else
        std::printf ("%s: work folder kept: %s\n", program.c_str(), workFolder.getFullPathName().toRawUTF8());
}
} // namespace quillby::soak
