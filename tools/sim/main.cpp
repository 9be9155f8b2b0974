// quillby-sim: a simulated Quillby on a Unix socket (a named pipe on Windows), until
// Ctrl+C or SIGTERM.
#include <cstdio>
#include <memory>

#include "FaultCommandReader.h"
#include "SimCommandLine.h"
#include "StopRequest.h"

int main (int argc, char* argv[])
{
    using namespace quillby::sim;
    const auto commandLine = SimCommandLine::parse (std::vector<std::string> (argv + 1, argv + argc));
    if (commandLine.showHelp)
    {
        std::fputs (SimCommandLine::helpText().c_str(), stdout);
        return 0;
    }
    if (! commandLine.error.empty())
    {
        std::fprintf (stderr, "quillby-sim: %s (see --help)\n", commandLine.error.c_str());
        return 2;
    }

    prepareForStopRequest();

    SimDevice device (commandLine.options);
    if (! device.start())
    {
        std::fprintf (stderr, "quillby-sim: cannot start (socket %s, state %s)\n", commandLine.options.socketPath.c_str(),
                      commandLine.options.stateFolder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("quillby-sim: running as process %d; Ctrl+C stops it\nQUILLBY_VIRTUAL_DEVICE=%s\n", currentProcessId(),
                 device.getSocketPath().c_str());
    std::fflush (stdout);

#if ! defined (_WIN32)
    // Fault lines on standard input are read with POSIX calls; the Windows build has none yet.
    std::unique_ptr<FaultCommandReader> faultLines;
    if (commandLine.faultsFromStandardInput)
        faultLines = std::make_unique<FaultCommandReader> (0, device.faults(), device.getLog());
#endif
    const auto received = waitForStopRequest();
    std::printf ("quillby-sim: %s received, stopping\n", received.c_str());
#if ! defined (_WIN32)
    faultLines.reset();
#endif
    device.stop();
    return 0;
}
