/*
 * Implements the simulated-device channel on Windows over a message-mode named pipe opened for
 * overlapped I/O. Reads go through WinOverlappedReader with a timeout and can be cancelled from
 * another thread. Writes are serialised by a mutex and wait on their own manual-reset event. An
 * error meaning the other end is gone sets closed, after which isAlive is false and reads fail at
 * once.
 */
#include "VirtualDeviceChannel.h"

#include "WinOverlappedRead.h"
#include "protocol/VirtualDevicePipe.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace corio
{
namespace
{
    // These pipe errors count as an unplug; any other error leaves the channel open, so a later
    // read can be retried.
    bool meansUnplugged (DWORD error)
    {
        return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_NO_DATA
               || error == ERROR_INVALID_HANDLE;
    }

    // A named pipe in message mode, opened for overlapped I/O so that the reader's wait
    // and the sender's write can be under way at the same time on the one handle.
    class PipeChannel final : public VirtualDeviceChannel
    {
    public:
        explicit PipeChannel (HANDLE pipeHandle)
            : pipe (pipeHandle), writeEvent (::CreateEventW (nullptr, TRUE, FALSE, nullptr))
        {
        }

        ~PipeChannel() override
        {
            ::CloseHandle (pipe);
            if (writeEvent != nullptr)
                ::CloseHandle (writeEvent);
        }

        static std::shared_ptr<PipeChannel> connectPipe (const std::string& address)
        {
            if (address.empty())
                return nullptr;
            // The address is turned into a pipe name by virtualDevicePipeName and widened from
            // UTF-8 for CreateFileW.
            const auto name = juce::String::fromUTF8 (hidpacket::virtualDevicePipeName (address).c_str());
            // No WaitNamedPipe: a device busy with another connection is simply absent now.
            const HANDLE h = ::CreateFileW (name.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OVERLAPPED, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                return nullptr;
            // A client pipe handle opens in byte read mode; message read mode makes each read
            // return at most one message, so one read gives one report.
            DWORD mode = PIPE_READMODE_MESSAGE;
            if (! ::SetNamedPipeHandleState (h, &mode, nullptr, nullptr))
            {
                ::CloseHandle (h);
                return nullptr;
            }
            auto channel = std::make_shared<PipeChannel> (h);
            // If the reader or the write event could not be set up, the channel is dropped here
            // and its destructor closes the pipe handle.
            if (! channel->reads.isReady() || channel->writeEvent == nullptr)
                return nullptr;
            return channel;
        }

        bool isAlive() override
        {
            if (closed.load())
                return false;
            DWORD available = 0;
            // A zero-byte peek probes the pipe without taking a message; only an unplug error
            // marks it closed, and other failures keep it alive.
            if (! ::PeekNamedPipe (pipe, nullptr, 0, nullptr, &available, nullptr) && meansUnplugged (::GetLastError()))
                closed = true;
            return ! closed.load();
        }

        ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) override
        {
            if (closed.load())
                return ReadOutcome::error;
            DWORD error = 0;
            const auto outcome = reads.read (pipe, report, length, timeoutMs, error);
            if (outcome == ReadOutcome::error && meansUnplugged (error))
                closed = true; // the device went away: an unplug
            if (outcome == ReadOutcome::report)
                report[0] = 0; // the report ID is always 0, whatever the peer wrote
            return outcome;
        }

        int writeReport (const std::uint8_t* report, std::size_t length) override
        {
            // One write at a time: every write shares writeEvent, so two overlapped writes would
            // wait on the same event.
            const std::lock_guard<std::mutex> guard (writeLock);
            OVERLAPPED overlapped {};
            overlapped.hEvent = writeEvent;
            ::ResetEvent (writeEvent);
            DWORD written = 0;
            // With overlapped I/O, ERROR_IO_PENDING is not a failure. GetOverlappedResult with
            // TRUE then blocks until the write ends, so the call is synchronous for the caller.
            if (! ::WriteFile (pipe, report, static_cast<DWORD> (length), nullptr, &overlapped)
                && ::GetLastError() != ERROR_IO_PENDING)
                return failedWrite();
            if (! ::GetOverlappedResult (pipe, &overlapped, &written, TRUE))
                return failedWrite();
            return static_cast<int> (written);
        }

        int lastErrorCode() const override { return errorCode.load(); }

        void cancelRead() override { reads.cancel(); }

    private:
        // Reads GetLastError first, before anything else can overwrite it, then records it for
        // lastErrorCode and marks unplug errors as closed.
        int failedWrite()
        {
            const auto error = ::GetLastError();
            errorCode = static_cast<int> (error);
            if (meansUnplugged (error))
                closed = true;
            return -1;
        }

        const HANDLE pipe;
        const HANDLE writeEvent;
        WinOverlappedReader reads;
        std::mutex writeLock;
        std::atomic<bool> closed { false };
        std::atomic<int> errorCode { 0 };
    };
} // namespace

std::shared_ptr<VirtualDeviceChannel> VirtualDeviceChannel::connectTo (const std::string& address)
{
    return PipeChannel::connectPipe (address);
}
} // namespace corio
