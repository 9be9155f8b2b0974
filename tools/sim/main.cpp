// quillby-sim: a simulated Quillby on a Unix socket, until Ctrl+C or SIGTERM.
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <unistd.h>

#include "FaultCommandReader.h"
#include "SimCommandLine.h"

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

    // Blocked before any thread starts, so every thread inherits it and only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGINT);
    sigaddset (&stopSignals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    SimDevice device (commandLine.options);
    if (! device.start())
    {
        std::fprintf (stderr, "quillby-sim: cannot start (socket %s, state %s)\n", commandLine.options.socketPath.c_str(),
                      commandLine.options.stateFolder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("quillby-sim: running as process %d; Ctrl+C stops it\nQUILLBY_VIRTUAL_DEVICE=%s\n", (int) ::getpid(),
                 device.getSocketPath().c_str());
    std::fflush (stdout);

    std::unique_ptr<FaultCommandReader> faultLines;
    if (commandLine.faultsFromStandardInput)
        faultLines = std::make_unique<FaultCommandReader> (STDIN_FILENO, device.faults(), device.getLog());

    int received = 0;
    sigwait (&stopSignals, &received);
    std::printf ("quillby-sim: %s received, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    faultLines.reset();
    device.stop();
    return 0;
}
