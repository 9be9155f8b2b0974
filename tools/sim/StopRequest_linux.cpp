#include "StopRequest.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace quillby::sim
{
namespace
{
    sigset_t stopSignals()
    {
        sigset_t set;
        sigemptyset (&set);
        sigaddset (&set, SIGINT);
        sigaddset (&set, SIGTERM);
        return set;
    }
} // namespace

void prepareForStopRequest()
{
    // Blocked before any thread starts, so every thread inherits it and only sigwait sees them.
    const auto set = stopSignals();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
}

std::string waitForStopRequest()
{
    const auto set = stopSignals();
    int received = 0;
    sigwait (&set, &received);
    return received == SIGINT ? "SIGINT" : "SIGTERM";
}

int currentProcessId()
{
    return static_cast<int> (::getpid());
}
} // namespace quillby::sim
