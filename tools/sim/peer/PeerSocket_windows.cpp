/*
 * Windows form of the peer socket: one message-mode named pipe instance, used with overlapped I/O.
 * A pending connect or read completes into a manual-reset event, which waitForActivity waits on
 * together with the auto-reset wake event. listen creates the pipe and starts the first connect.
 * accept turns a completed connect into a connection and starts a background read. receive hands
 * out a completed read and starts the next one. disconnect cancels the read, disconnects and waits
 * for the next computer. The Handles flags record which operations are in flight.
 */
#include "PeerSocket.h"

#include "protocol/VirtualDevicePipe.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quillby::sim
{
namespace
{
    constexpr DWORD kPipeBufferBytes = 1025 * 8;

    // The first conversion call, with length -1, measures the UTF-16 length including the
    // terminator; the string is sized to that and then shortened by one to drop it. When measuring
    // fails, n is 0 and the name comes out empty.
    std::wstring pipeName (const std::string& address)
    {
        const auto full = hidpacket::virtualDevicePipeName (address);
        const int n = ::MultiByteToWideChar (CP_UTF8, 0, full.c_str(), -1, nullptr, 0);
        std::wstring wide (static_cast<std::size_t> (n > 0 ? n : 1), L'\0');
        ::MultiByteToWideChar (CP_UTF8, 0, full.c_str(), -1, wide.data(), n);
        wide.resize (wide.size() - 1);
        return wide;
    }

    // Manual-reset events stay signalled until reset, so accept and receive can test them with
    // zero-time waits after waitForActivity has returned.
    HANDLE manualResetEvent() { return ::CreateEventW (nullptr, TRUE, FALSE, nullptr); }
} // namespace

// One pipe instance, reused for every connection: the device serves one computer at a time.
// A connect and a read are kept under way in the background (overlapped) so that
// waitForActivity can wait for either together with the wake event.
struct PeerSocket::Handles
{
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE connectEvent = manualResetEvent();
    HANDLE readEvent = manualResetEvent();
    HANDLE writeEvent = manualResetEvent();
    // Auto-reset means one wake ends one wait; when no wait is under way, the event stays set and
    // ends the next one, as the header promises.
    HANDLE wakeEvent = ::CreateEventW (nullptr, FALSE, FALSE, nullptr); // auto-reset
    OVERLAPPED connectOverlapped {};
    OVERLAPPED readOverlapped {};
    bool connectPending = false;
    bool connected = false;
    bool readPending = false;
    bool readFailed = false;
    std::vector<std::uint8_t> readBuffer = std::vector<std::uint8_t> (kPipeBufferBytes);

    ~Handles()
    {
        for (auto h : { connectEvent, readEvent, writeEvent, wakeEvent })
            if (h != nullptr)
                ::CloseHandle (h);
    }

    /** Starts waiting for the next computer; true when one is already there. */
    bool startConnect()
    {
        connectOverlapped = {};
        connectOverlapped.hEvent = connectEvent;
        ::ResetEvent (connectEvent);
        if (::ConnectNamedPipe (pipe, &connectOverlapped))
            return true;
        const auto error = ::GetLastError();
        // A computer that connected before this call produces ERROR_PIPE_CONNECTED with no
        // overlapped operation started, so the event is set by hand for accept to see.
        if (error == ERROR_PIPE_CONNECTED)
        {
            ::SetEvent (connectEvent);
            return true;
        }
        // connectPending tells accept whether an overlapped connect exists whose result must be
        // fetched.
        connectPending = error == ERROR_IO_PENDING;
        return false;
    }

    void startRead()
    {
        // At most one read is kept under way, and only on a connected pipe.
        if (readPending || ! connected)
            return;
        readOverlapped = {};
        readOverlapped.hEvent = readEvent;
        ::ResetEvent (readEvent);
        readFailed = false;
        if (! ::ReadFile (pipe, readBuffer.data(), static_cast<DWORD> (readBuffer.size()), nullptr, &readOverlapped))
        {
            const auto error = ::GetLastError();
            // ERROR_MORE_DATA means a message longer than the buffer arrived; the read still
            // completes and its event is set.
            if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA)
            {
                readFailed = true; // shows in receive() as a closed connection
                ::SetEvent (readEvent);
            }
        }
        // Marked pending even after a failure, so no new read starts before receive has reported
        // the failure as a closed connection.
        readPending = true;
    }

    void cancelPending (OVERLAPPED& overlapped, bool& pending)
    {
        if (! pending)
            return;
        ::CancelIoEx (pipe, &overlapped);
        DWORD ignored = 0;
        ::GetOverlappedResult (pipe, &overlapped, &ignored, TRUE);
        pending = false;
    }
};

PeerSocket::PeerSocket (std::string address) : socketPath (std::move (address)), handles (std::make_unique<Handles>()) {}

PeerSocket::~PeerSocket()
{
    // Pending operations are cancelled and awaited before the pipe closes, so none completes into
    // Handles' structures after they are freed.
    if (handles->pipe != INVALID_HANDLE_VALUE)
    {
        handles->cancelPending (handles->connectOverlapped, handles->connectPending);
        handles->cancelPending (handles->readOverlapped, handles->readPending);
        ::CloseHandle (handles->pipe);
    }
}

bool PeerSocket::listen()
{
    if (socketPath.empty() || handles->connectEvent == nullptr || handles->readEvent == nullptr
        || handles->writeEvent == nullptr || handles->wakeEvent == nullptr)
        return false;
    // FILE_FLAG_FIRST_PIPE_INSTANCE fails creation when the name already exists, and the limit of
    // one instance allows a single computer. Message mode keeps each report one message.
    handles->pipe = ::CreateNamedPipeW (pipeName (socketPath).c_str(),
                                        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                        kPipeBufferBytes, kPipeBufferBytes, 0, nullptr);
    if (handles->pipe == INVALID_HANDLE_VALUE)
        return false;
    // The result is not needed: a computer that is already connected leaves connectEvent set for
    // accept.
    handles->startConnect();
    return true;
}

bool PeerSocket::isConnected() const noexcept
{
    return handles->connected;
}

void PeerSocket::waitForActivity (int timeoutMs)
{
    handles->startRead();
    // Until connected, the wait is for the connect event; the startRead above does nothing without
    // a connection.
    HANDLE events[2] = { isConnected() ? handles->readEvent : handles->connectEvent, handles->wakeEvent };
    ::WaitForMultipleObjects (2, events, FALSE, static_cast<DWORD> (timeoutMs));
}

void PeerSocket::wake()
{
    ::SetEvent (handles->wakeEvent);
}

bool PeerSocket::accept()
{
    if (handles->pipe == INVALID_HANDLE_VALUE || handles->connected)
        return false;
    if (::WaitForSingleObject (handles->connectEvent, 0) != WAIT_OBJECT_0)
        return false;
    DWORD ignored = 0;
    // connectPending false here means the connect had already completed in startConnect, so there
    // is no overlapped result to fetch.
    if (handles->connectPending && ! ::GetOverlappedResult (handles->pipe, &handles->connectOverlapped, &ignored, FALSE))
    {
        // The computer went away before it was served: listen again.
        handles->connectPending = false;
        ::DisconnectNamedPipe (handles->pipe);
        handles->startConnect();
        return false;
    }
    handles->connectPending = false;
    handles->connected = true;
    // A read is started at once, so the first message lands in readBuffer while the peer waits.
    handles->startRead();
    return true;
}

void PeerSocket::disconnect()
{
    if (! handles->connected)
        return;
    // The read is cancelled before the disconnect. FlushFileBuffers blocks until the computer has
    // read everything written, so the last answers are not lost.
    handles->cancelPending (handles->readOverlapped, handles->readPending);
    ::FlushFileBuffers (handles->pipe);
    ::DisconnectNamedPipe (handles->pipe);
    handles->connected = false;
    // The same pipe instance goes back to waiting, so the next computer can connect.
    handles->startConnect();
}

long PeerSocket::receive (std::uint8_t* buffer, std::size_t capacity)
{
    if (! handles->connected)
        return 0;
    handles->startRead();
    // -1 while the read has not completed.
    if (::WaitForSingleObject (handles->readEvent, 0) != WAIT_OBJECT_0)
        return -1;
    if (handles->readFailed)
    {
        handles->readPending = false;
        return 0;
    }
    DWORD got = 0;
    const bool ok = ::GetOverlappedResult (handles->pipe, &handles->readOverlapped, &got, FALSE) != FALSE;
    const auto error = ok ? ERROR_SUCCESS : ::GetLastError();
    handles->readPending = false;
    // With ERROR_MORE_DATA, the part that fitted is returned; in message read mode the rest comes
    // from the next read, like a further message.
    if (! ok && error != ERROR_MORE_DATA)
        return 0; // the computer closed its end
    // At most capacity bytes are copied and the remainder is dropped; for example, a 64-byte
    // message into a 32-byte buffer returns 32.
    const auto n = std::min<std::size_t> (got, capacity);
    std::memcpy (buffer, handles->readBuffer.data(), n);
    handles->startRead();
    return static_cast<long> (n);
}

bool PeerSocket::sendMessage (const std::uint8_t* bytes, std::size_t count)
{
    if (! handles->connected)
        return false;
    OVERLAPPED overlapped {};
    overlapped.hEvent = handles->writeEvent;
    ::ResetEvent (handles->writeEvent);
    DWORD written = 0;
    if (! ::WriteFile (handles->pipe, bytes, static_cast<DWORD> (count), nullptr, &overlapped)
        && ::GetLastError() != ERROR_IO_PENDING)
        return false;
    // The wait (TRUE) makes sendMessage block until the write ends; it succeeds only when all
    // count bytes were written.
    return ::GetOverlappedResult (handles->pipe, &overlapped, &written, TRUE) && written == count;
}

bool PeerSocket::someoneListensOn (const std::string& address)
{
    // A pipe that exists, busy or not, belongs to a device that runs.
    const auto name = pipeName (address);
    // Opening succeeds only when a free instance was waiting, and that connection is closed again
    // at once. ERROR_PIPE_BUSY means the pipe exists but is serving someone else; any other error
    // means no pipe.
    const HANDLE h = ::CreateFileW (name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle (h);
        return true;
    }
    return ::GetLastError() == ERROR_PIPE_BUSY;
}

std::string PeerSocket::defaultAddress()
{
    return hidpacket::virtualDevicePipeName ("quillby-sim");
}
} // namespace quillby::sim
