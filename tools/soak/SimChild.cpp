/*
 * Runs the simulator as a child process with its standard input and output on pipes, so faults go
 * in as lines and its log comes back. start spawns the process and a reader thread, which counts
 * marker lines under the mutex. start and setFaults read a counter before acting and wait in
 * waitForLines until it has grown by one, so a line from an earlier start or fault change cannot
 * satisfy them. stopProcess reaps the process and joins the old reader, and it has to run before
 * start can be called again.
 */
#include "SimChild.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillby::soak
{
namespace
{
    constexpr std::size_t kKeptLines = 60;
    // Generous: a sanitizer build of the simulator on a loaded machine starts slowly.
    constexpr auto kStartLimit = std::chrono::seconds (30);
    const std::string kListening = "quillby-sim: running as process ";
    const std::string kFaultsApplied = "faults: ";
    const std::string kFaultsRefused = "faults not changed: ";
} // namespace

SimChild::SimChild (std::string e, std::string s, std::string f)
    : executable (std::move (e)), socketPath (std::move (s)), stateFolder (std::move (f))
{
}

SimChild::~SimChild()
{
    stopProcess (SIGTERM);
}

bool SimChild::start()
{
    int toChild[2], fromChild[2];
    // O_CLOEXEC means that after exec the child holds only the standard descriptors made by the
    // dup2 actions. The reader therefore sees end of file once the process's output closes.
    if (::pipe2 (toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2 (fromChild, O_CLOEXEC) != 0)
    {
        ::close (toChild[0]);
        ::close (toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);
    // Standard error shares the output pipe, so the kept lines mix both streams in the order they
    // arrive.
    posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDERR_FILENO);
    std::vector<std::string> args { executable, "--socket", socketPath, "--state", stateFolder, "--faults-from-stdin" };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    const int spawned = ::posix_spawn (&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (toChild[0]);
    ::close (fromChild[1]);
    // The parent's copies of the child's ends are closed before this point, so only the child
    // holds the output pipe's write end.
    if (spawned != 0)
    {
        pid = -1;
        ::close (toChild[1]);
        ::close (fromChild[0]);
        return false;
    }
    input = toChild[1];
    int listeningBefore = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // listeningLines is never reset between starts. Reading it before the spawn means only a
        // listening line from this new process can end the wait.
        listeningBefore = listeningLines;
    }
    reader = std::thread ([this, fd = fromChild[0]] { readOutput (fd); });
    return waitForLines (kListening, listeningBefore + 1);
}

bool SimChild::restart()
{
    // SIGKILL gives the simulator no chance to finish writing its state. start then reuses the
    // same socket and state folder.
    stopProcess (SIGKILL);
    return start();
}

bool SimChild::setFaults (const std::string& line)
{
    int before = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        before = faultLinesApplied;
    }
    const std::string text = line + "\n";
    // An empty 'line' still sends a newline, and that newline must be acknowledged like any other.
    // A short write counts as failure.
    if (input < 0 || ::write (input, text.data(), text.size()) != (ssize_t) text.size())
        return false;
    // Only a "faults: " line without the refused marker counts. A refused change therefore waits
    // out the 30-second limit and returns false.
    return waitForLines (kFaultsApplied, before + 1);
}

bool SimChild::hasConnection() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return connected;
}

std::string SimChild::recentOutput() const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::string out;
    for (const auto& l : lines)
        out += "    sim| " + l + "\n";
    return out;
}

void SimChild::stopProcess (int signal)
{
    // waitpid reaps the child. pid is already -1 when waitForLines has reaped it.
    if (pid > 0)
    {
        ::kill (pid, signal);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
    }
    if (input >= 0)
        ::close (input);
    input = -1;
    // The process has been reaped and input closed, so the reader's read returns 0 and join
    // returns.
    if (reader.joinable())
        reader.join(); // the pipe ends with the process
}

void SimChild::readOutput (int fd)
{
    std::string pending;
    char buffer[4096];
    for (;;)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n <= 0)
            break;
        pending.append (buffer, (size_t) n);
        // Output arrives in arbitrary chunks, so only complete lines are handled. A tail without a
        // newline waits in pending and is dropped at end of file.
        for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
        {
            const auto line = pending.substr (0, end);
            pending.erase (0, end + 1);
            const std::lock_guard<std::mutex> guard (lock);
            // The log puts a time of day before its lines; the marker may follow it.
            if (line.find (kFaultsApplied) != std::string::npos && line.find (kFaultsRefused) == std::string::npos)
                ++faultLinesApplied;
            // The listening marker must open the line. A freshly started process has no computer
            // yet, so connected is cleared.
            if (line.rfind (kListening, 0) == 0)
            {
                ++listeningLines;
                connected = false;
            }
            if (line.find ("] computer connected") != std::string::npos)
                connected = true;
            if (line.find ("] computer disconnected") != std::string::npos)
                connected = false;
            lines.push_back (line);
            if (lines.size() > kKeptLines)
                lines.pop_front();
        }
    }
    ::close (fd);
}

bool SimChild::waitForLines (const std::string& start, int count)
{
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < limit)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Any marker other than the listening one reads the fault counter.
            const int seen = start == kListening ? listeningLines : faultLinesApplied;
            if (seen >= count)
                return true;
        }
        // WNOHANG polls without blocking. An exited child is reaped here and pid cleared, so the
        // wait fails at once instead of running out the limit.
        if (pid > 0 && ::waitpid (pid, nullptr, WNOHANG) == pid)
        {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return false;
}
} // namespace quillby::soak
