/*
 * Starts the simulated-device executable with its socket, its state folder and any extra
 * arguments. A reader thread copies the process's combined stdout and stderr into a string. The
 * test thread reads that string under the lock to learn the pid from the start-up line and to
 * count lines, and it stops the process with a signal.
 */
#include "SimProcess.h"

#include "TestSupport.h"

#include <csignal>
#include <sstream>

namespace quillby::test
{
SimProcess::SimProcess (const std::string& socketPath, const juce::File& stateFolder, const std::vector<std::string>& extra)
{
    juce::StringArray args { QUILLBY_SIM_EXECUTABLE, "--socket", socketPath, "--state", stateFolder.getFullPathName() };
    for (const auto& a : extra)
        args.add (a);
    // If the start fails, no reader thread exists, and the destructor skips the join because
    // reader is not joinable.
    if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return;
    reader = std::thread ([this] {
        // One byte at a time: the read fills its whole buffer before it returns.
        char c = 0;
        // Ends when a read returns anything other than one byte, which happens once the process
        // has closed its output.
        while (child.readProcessOutput (&c, 1) == 1)
        {
            const std::lock_guard<std::mutex> guard (lock);
            output.push_back (c);
        }
    });
}

SimProcess::~SimProcess()
{
    if (child.isRunning())
        child.kill();
    if (reader.joinable())
        reader.join();
}

bool SimProcess::waitUntilListening()
{
    const std::string marker = "running as process ";
    // The wait also ends when the process exits, so a program that dies at start fails quickly
    // instead of after the full timeout.
    if (! waitUntil ([&] { return outputLineCount (marker) > 0 || ! child.isRunning(); }) || outputLineCount (marker) == 0)
        return false;
    const std::lock_guard<std::mutex> guard (lock);
    // The pid is the number right after the marker's first occurrence: "running as process 4242"
    // gives 4242.
    pid = std::atoi (output.c_str() + output.find (marker) + marker.size());
    return pid > 0;
}

int SimProcess::terminate (int signal)
{
#ifdef _WIN32
    // Signals are POSIX; the Windows simulated device stops on a console event instead.
    juce::ignoreUnused (signal);
    return -1;
#else
    if (pid <= 0 || ::kill (pid, signal) != 0)
        return -1;
#endif
    if (! child.waitForProcessToFinish (20000))
        return -1;
    // Joined after the exit so that outputLineCount sees all of the output.
    if (reader.joinable())
        reader.join();
    return (int) child.getExitCode();
}

int SimProcess::outputLineCount (const std::string& text) const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::istringstream lines (output);
    int n = 0;
    for (std::string line; std::getline (lines, line);)
        n += line.find (text) != std::string::npos ? 1 : 0;
    return n;
}
} // namespace quillby::test
