/*
 * Implements a timed, cancellable overlapped read with two manual-reset events. The system signals
 * the first when a read ends, and cancel() sets the second. Nothing resets the cancel event, so
 * after one cancel every later read stops at its wait at once. This path goes through the reader's
 * timeout branch.
 */
#include "WinOverlappedRead.h"

#include <cstring>
#include <initializer_list>

namespace corio
{
WinOverlappedReader::WinOverlappedReader()
    : readEvent (::CreateEventW (nullptr, TRUE, FALSE, nullptr)), cancelEvent (::CreateEventW (nullptr, TRUE, FALSE, nullptr))
{
}

WinOverlappedReader::~WinOverlappedReader()
{
    for (auto event : { readEvent, cancelEvent })
        if (event != nullptr)
            ::CloseHandle (event);
}

void WinOverlappedReader::cancel()
{
    if (cancelEvent != nullptr)
        ::SetEvent (cancelEvent);
}

HidConnection::ReadOutcome WinOverlappedReader::read (HANDLE handle, std::uint8_t* buffer, std::size_t length, int timeoutMs,
                                                      DWORD& systemError)
{
    using Outcome = HidConnection::ReadOutcome;
    systemError = ERROR_SUCCESS;
    if (! isReady())
        return Outcome::error;
    // The buffer is zeroed first so that a short report leaves the rest of it at zero.
    std::memset (buffer, 0, length);
    OVERLAPPED overlapped {};
    overlapped.hEvent = readEvent;
    ::ResetEvent (readEvent);

    DWORD transferred = 0;
    // No byte count is passed here; with an OVERLAPPED structure the count comes later from
    // GetOverlappedResult.
    if (! ::ReadFile (handle, buffer, static_cast<DWORD> (length), nullptr, &overlapped))
    {
        const auto error = ::GetLastError();
        // ERROR_MORE_DATA means the report was longer than the buffer, and the read still counts
        // as finished.
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA)
        {
            systemError = error;
            return Outcome::error;
        }
        if (error == ERROR_IO_PENDING)
        {
            HANDLE events[2] = { readEvent, cancelEvent };
            // WAIT_OBJECT_0 is the read event. A set cancel event, a timeout and a failed wait all
            // take the branch below.
            const auto waited = ::WaitForMultipleObjects (2, events, FALSE, static_cast<DWORD> (timeoutMs));
            if (waited != WAIT_OBJECT_0)
            {
                // Not arrived in time (or cancelled): stop the read and wait until the system
                // lets go of the buffer; a report that slipped in meanwhile still counts.
                ::CancelIoEx (handle, &overlapped);
                // TRUE waits until the cancelled I/O has completed, so the system no longer uses
                // the buffer.
                if (::GetOverlappedResult (handle, &overlapped, &transferred, TRUE) && transferred > 0)
                    return Outcome::report;
                return Outcome::timeout;
            }
        }
    }
    if (! ::GetOverlappedResult (handle, &overlapped, &transferred, FALSE))
    {
        const auto error = ::GetLastError();
        if (error != ERROR_MORE_DATA) // a longer message is cut to one report
        {
            systemError = error;
            return Outcome::error;
        }
    }
    return Outcome::report;
}
} // namespace corio
