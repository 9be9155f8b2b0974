/*
 * Runs the application as a child process through posix_spawn. Its environment is this process's
 * environment with the given variables on top, and its output and errors are appended to one file.
 * start comes first. isRunning polls with a non-blocking waitpid and stop sends SIGTERM, then
 * SIGKILL after a limit; both record in ended how the process finished and set pid to -1.
 * sanitizerReport and recentOutput reread the output file on every call.
 */
#include "AppChild.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillby::soak
{
namespace
{
    // How long a stopped program may take to end before it is killed: a sanitizer build
    // writes its leak report at the end.
    constexpr auto kStopLimit = std::chrono::seconds (30);

    // A line containing any of these substrings counts as the start of a report.
    const char* const kReportMarks[] = { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                         "WARNING: ThreadSanitizer", "JUCE Assertion failure" };

    // For example, exit code 1 gives "exited with 1" and death by signal 9 gives "was killed by
    // signal 9".
    std::string describeStatus (int status)
    {
        if (WIFEXITED (status))
            return "exited with " + std::to_string (WEXITSTATUS (status));
        if (WIFSIGNALED (status))
            return "was killed by signal " + std::to_string (WTERMSIG (status));
        return "ended";
    }
} // namespace

AppChild::AppChild (std::string e, std::map<std::string, std::string> env, std::string out)
    : executable (std::move (e)), environment (std::move (env)), outputFile (std::move (out))
{
}

// words is taken by value, so the argv pointers into it stay valid through posix_spawn. The file
// actions run in order in the child: the output file opens as stdout, stdout is copied to stderr
// so both share the file, and stdin reads /dev/null.
int spawnWithOutput (std::vector<std::string> words, const std::string& outputFile, char* const* environment)
{
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn searches no PATH, so words[0] must be a path to the program; it returns an error
    // number rather than setting pid.
    const int spawned = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy (&actions);
    return spawned == 0 ? pid : -1;
}

AppChild::~AppChild()
{
    stop();
}

bool AppChild::start()
{
    std::map<std::string, std::string> merged;
    // Each NAME=VALUE entry is split at its first '=' and entries without one are skipped; the
    // given variables then replace entries of the same name.
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto equals = entry.find ('=');
        if (equals != std::string::npos)
            merged[entry.substr (0, equals)] = entry.substr (equals + 1);
    }
    for (const auto& [name, value] : environment)
        merged[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged)
        entries.push_back (name + "=" + value);
    // envp points into entries, which must outlive the spawn call.
    std::vector<char*> envp;
    for (auto& e : entries)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    pid = spawnWithOutput ({ executable }, outputFile, envp.data());
    // Clears the description of an earlier end, so isRunning does not report it for this run.
    ended.clear();
    return pid > 0;
}

bool AppChild::isRunning (std::string& how)
{
    if (pid <= 0)
    {
        how = ended.empty() ? "was not started" : ended;
        return false;
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs; only a return of pid means it ended
    // and has been reaped.
    if (::waitpid (pid, &status, WNOHANG) == pid)
    {
        ended = describeStatus (status);
        pid = -1;
        how = ended;
        return false;
    }
    return true;
}

ResourceSample AppChild::resources() const
{
    return ResourceSample::of (pid);
}

std::string AppChild::sanitizerReport() const
{
    // The file is read from its beginning on each call, and the first matching line is returned.
    std::ifstream in (outputFile);
    for (std::string line; std::getline (in, line);)
        for (const auto* mark : kReportMarks)
            if (line.find (mark) != std::string::npos)
                return line;
    return {};
}

std::string AppChild::recentOutput (int count) const
{
    std::ifstream in (outputFile);
    std::vector<std::string> lines;
    // The framework's X error lines for properties a desktop without a window manager lacks
    // come many times a second: they would hide every other line.
    for (std::string line; std::getline (in, line);)
        if (line.find ("BadAtom (invalid Atom parameter) for operation X_GetProperty") == std::string::npos)
            lines.push_back (line);
    std::string out;
    for (size_t i = lines.size() > (size_t) count ? lines.size() - (size_t) count : 0; i < lines.size(); ++i)
        out += "    app| " + lines[i] + "\n";
    return out;
}

void AppChild::stop()
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    while (::waitpid (pid, &status, WNOHANG) != pid)
    {
        // After the limit, SIGKILL and a blocking waitpid reap the process, so status then
        // describes the kill.
        if (std::chrono::steady_clock::now() > limit)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    ended = describeStatus (status);
    pid = -1;
}
} // namespace quillby::soak
