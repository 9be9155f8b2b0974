// quillby-cli: offline conversions between pattern blocks and MIDI files and the device
// operations, on the libraries the application uses.
#include <juce_events/juce_events.h>

#include <exception>
#include <string>
#include <vector>

#include "CliProgram.h"
#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/AppFolders.h"

namespace
{
/** The conversions create the framework's singletons (MIDI recorder and output); they go
    when the program ends, as the framework's shutdown would delete them. The framework is
    not initialised: no message loop is needed and nothing may be printed besides ours. */
struct SingletonsDeletedAtExit
{
    ~SingletonsDeletedAtExit() { juce::DeletedAtShutdown::deleteAll(); }
};

/** The program's own temporary folder (so that an import here and one in the running
    application never share a file) goes when the program ends. */
struct TemporaryFolderDeletedAtExit
{
    TemporaryFolderDeletedAtExit() { AppFolders::useOwnTemporaryFolder ("quillby-cli"); }
    ~TemporaryFolderDeletedAtExit() { AppFolders::temporaryFolder().deleteRecursively(); }
};
} // namespace

int main (int argc, char* argv[])
{
    TemporaryFolderDeletedAtExit temporaryFolder;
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
