#include "DefaultApplication.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace infra
{
bool openWithDefaultApplication (const juce::File& file)
{
    if (! file.exists())
        return false;

    // xdg-open may stay until the viewer closes, so a shell starts it in the background and
    // ends at once: the program does not wait for the viewer and leaves no child to collect.
    // The path travels as an argument of its own, never inside the command text.
    const auto path = file.getFullPathName().toStdString();
    const char* const argv[] = { "/bin/sh", "-c", "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &", "sh", path.c_str(), nullptr };

    pid_t pid = 0;
    if (::posix_spawn (&pid, argv[0], nullptr, nullptr, const_cast<char* const*> (argv), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace infra
