/*
 * Runs a background thread that polls a descriptor, gathers the incoming bytes into complete lines
 * and passes each line to applyLine. applyLine parses the line with the simulator's command-line
 * parser and hands the resulting faults to the injector. The thread starts in the constructor; the
 * destructor stops it and joins it.
 */
#include "FaultCommandReader.h"

#include <poll.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "SimCommandLine.h"

namespace quillby::sim
{
namespace
{
    // How often the reading thread looks at its stop flag while no input comes.
    constexpr int kStopCheckMs = 100;
} // namespace

// reader is declared last, so fd, faults, log and stopping are already set when the thread starts
// running readLoop.
FaultCommandReader::FaultCommandReader (int f, FaultInjector& fi, SimLog& l)
    : fd (f), faults (fi), log (l), reader ([this] { readLoop(); })
{
}

FaultCommandReader::~FaultCommandReader()
{
    stopping = true;
    reader.join();
}

void FaultCommandReader::applyLine (const std::string& line, FaultInjector& faults, SimLog& log)
{
    std::istringstream words (line);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back (word);
    for (const auto& a : arguments)
        if (a == "--socket" || a == "--state" || a == "--help" || a == "--faults-from-stdin")
        {
            log.line ("faults not changed: \"" + a + "\" is not a fault");
            return;
        }
    const auto parsed = SimCommandLine::parse (arguments);
    if (! parsed.error.empty())
    {
        log.line ("faults not changed: " + parsed.error);
        return;
    }
    faults.apply (parsed.options.faults);
    log.line ("faults: " + line);
}

void FaultCommandReader::readLoop()
{
    std::string pending;
    char buffer[256];
    while (! stopping)
    {
        pollfd p { fd, POLLIN, 0 };
        // The poll timeout bounds how long the destructor's join waits for the stop flag to be
        // seen.
        const int ready = ::poll (&p, 1, kStopCheckMs);
        if (ready <= 0)
            continue;
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n <= 0)
            return; // the other end closed: the faults stay as they are
        pending.append (buffer, (size_t) n);
        // Bytes after the last newline stay in pending until the rest of their line arrives.
        for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
        {
            applyLine (pending.substr (0, end), faults, log);
            pending.erase (0, end + 1);
        }
    }
}
} // namespace quillby::sim
