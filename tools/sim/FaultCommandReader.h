#pragma once
// Reads fault settings line by line from a file descriptor (standard input of
// quillby-sim with --faults-from-stdin) and applies each line to the device: a line
// holds fault switches in the command line's own syntax ("--busy 1 --delay-ms 30") and
// replaces every fault, so an empty line clears them. Each applied line is answered with
// "faults: <line>" in the log, so a driving program knows when the faults are in force;
// a line that cannot be understood is logged and changes nothing.
//
// Threads: owns one reading thread; construct and destroy on one thread.
#include <atomic>
#include <string>
#include <thread>

#include "FaultInjector.h"
#include "SimLog.h"

namespace quillby::sim
{
class FaultCommandReader
{
public:
    /** Starts reading 'fd' (not owned) at once; ends at end of input or destruction. */
    FaultCommandReader (int fd, FaultInjector& faults, SimLog& log);
    ~FaultCommandReader();

    /** Applies one line as the reader would; any thread. */
    static void applyLine (const std::string& line, FaultInjector& faults, SimLog& log);

private:
    void readLoop();

    const int fd;
    FaultInjector& faults;
    SimLog& log;
    std::atomic<bool> stopping { false };
    std::thread reader;
};
} // namespace quillby::sim
