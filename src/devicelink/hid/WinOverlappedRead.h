#pragma once
// Overlapped reads of whole reports on one handle, each waited for at most a time limit and
// cut short by cancel(); a read still pending then is cancelled and collected, so the
// buffer is never written after read() returns. Shared by the HID device and the named-pipe
// connections: read() on the reader thread only, cancel() from any thread. Windows only.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "HidConnection.h"

namespace corio
{
class WinOverlappedReader
{
public:
    WinOverlappedReader();
    ~WinOverlappedReader();

    /** False when the system could not make the events; every read() then fails. */
    bool isReady() const noexcept { return readEvent != nullptr && cancelEvent != nullptr; }

    /** On ReadOutcome::error, systemError holds the error code (ERROR_BROKEN_PIPE and the like). */
    HidConnection::ReadOutcome read (HANDLE handle, std::uint8_t* buffer, std::size_t length, int timeoutMs,
                                     DWORD& systemError);

    /** Ends the read under way and makes every later one return at once (the reader stops). */
    void cancel();

private:
    const HANDLE readEvent;
    const HANDLE cancelEvent;
};
} // namespace corio
