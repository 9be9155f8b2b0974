/*
 * Waits on a manual-reset event that a console control handler sets, and records which event fired
 * so that waitForStopRequest can name it.
 */
#include "StopRequest.h"

#include <windows.h>

#include <atomic>

namespace quillby::sim
{
namespace
{
    HANDLE stopEvent = nullptr;
    // Atomic because the system calls the handler on its own thread; CTRL_C_EVENT is only the
    // initial value.
    std::atomic<DWORD> receivedEvent { CTRL_C_EVENT };

    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        receivedEvent = event;
        ::SetEvent (stopEvent);
        return TRUE; // handled: main() stops the device and returns
    }
} // namespace

void prepareForStopRequest()
{
    stopEvent = ::CreateEventW (nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler (&onConsoleEvent, TRUE);
}

std::string waitForStopRequest()
{
    ::WaitForSingleObject (stopEvent, INFINITE);
    switch (receivedEvent.load())
    {
        case CTRL_C_EVENT: return "Ctrl+C";
        case CTRL_BREAK_EVENT: return "Ctrl+Break";
        default: return "console close";
    }
}

int currentProcessId()
{
    return static_cast<int> (::GetCurrentProcessId());
}
} // namespace quillby::sim
