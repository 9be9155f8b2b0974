// quillby-cli: offline conversions between pattern blocks and MIDI files (and, later,
// the device operations), on the libraries the application uses.
#include <juce_events/juce_events.h>

#include <exception>
#include <string>
#include <vector>

#include "CliProgram.h"
#include "CliReport.h"
#include "ExitCodes.h"

namespace
{
/** The conversions create the framework's singletons (MIDI recorder and output); they go
    when the program ends, as the framework's shutdown would delete them. The framework is
    not initialised: no message loop is needed and nothing may be printed besides ours. */
struct SingletonsDeletedAtExit
{
    ~SingletonsDeletedAtExit() { juce::DeletedAtShutdown::deleteAll(); }
};
} // namespace

int main (int argc, char* argv[])
{
    SingletonsDeletedAtExit singletons;
    try
    {
        return quillby::cli::runProgram (std::vector<std::string> (argv + 1, argv + argc));
    }
    catch (const std::exception& e)
    {
        return quillby::cli::fail (quillby::cli::kExitFailure, std::string ("unexpected failure: ") + e.what());
    }
}
