#pragma once
// One overlapped ReadFile of a whole report, waited for at most timeoutMs and cut short by
// a cancel event; a read that is still pending then is cancelled and collected, so the
// buffer is never written after the call returns. Shared by the HID device and the named
// pipe connections; called on the reader thread only. Windows only.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "HidConnection.h"

namespace corio
{
/** readEvent must be a manual-reset event owned by the caller; cancelEvent may be null.
    On ReadOutcome::error, systemError holds the error code (ERROR_BROKEN_PIPE and the like). */
HidConnection::ReadOutcome readOverlapped (HANDLE handle, HANDLE readEvent, HANDLE cancelEvent, std::uint8_t* buffer,
                                           std::size_t length, int timeoutMs, DWORD& systemError);
} // namespace corio
