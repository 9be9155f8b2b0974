#pragma once
// The quillby-sim program as a child process of the soak run: started with
// --faults-from-stdin so that its faults can be changed between operations, killed and
// started again on the same socket and state folder (a device that loses power), and its
// log kept (the last lines) for a failure report.
//
// Threads: the owner's thread calls everything; a reading thread per started process
// collects its output.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace quillby::soak
{
class SimChild
{
public:
    SimChild (std::string executable, std::string socketPath, std::string stateFolder);
    ~SimChild(); // stops it with SIGTERM

    /** Starts the program and waits until it listens; false when it did not. */
    bool start();
    /** Kills it at once (SIGKILL) and starts it again. */
    bool restart();
    /** Replaces every fault with the switches in 'line' and waits until the program says
        they are in force; false when it did not in time. */
    bool setFaults (const std::string& line);

    /** True while it says a computer is connected to it (since its last start). */
    bool hasConnection() const;

    /** The last lines of its output, oldest first. */
    std::string recentOutput() const;

private:
    void stopProcess (int signal);
    void readOutput (int fd);
    bool waitForLines (const std::string& start, int count);

    const std::string executable, socketPath, stateFolder;
    int pid = -1;
    int input = -1; // its standard input
    std::thread reader;
    mutable std::mutex lock;
    std::deque<std::string> lines;
    int faultLinesApplied = 0;
    int listeningLines = 0;
    bool connected = false;
};
} // namespace quillby::soak
