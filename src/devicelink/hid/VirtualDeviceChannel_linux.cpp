/*
 * Implements the simulated-device channel on Linux over a connected SOCK_SEQPACKET Unix socket. An
 * extra eventfd lets cancelRead wake the reader's poll from another thread. Once a hang-up, an
 * empty or failed recv, or a broken send is seen, closed stays set, so isAlive is false and every
 * later read is an error.
 */
#include "VirtualDeviceChannel.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corio
{
namespace
{
class SocketChannel final : public VirtualDeviceChannel
{
public:
    explicit SocketChannel (int socketFd) : fd (socketFd), cancelFd (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~SocketChannel() override
    {
        ::close (fd);
        if (cancelFd >= 0)
            ::close (cancelFd);
    }

    static std::shared_ptr<SocketChannel> connectSocket (const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path plus its terminating zero must fit in sun_path, so a path as long as sun_path
        // or longer is refused.
        if (path.empty() || path.size() >= sizeof (address.sun_path))
            return nullptr;
        std::memcpy (address.sun_path, path.data(), path.size());

        const int s = ::socket (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0)
            return nullptr;
        // Non-blocking so that a device that is not accepting cannot stall the poll.
        if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (s);
            return nullptr;
        }
        ::fcntl (s, F_SETFL, ::fcntl (s, F_GETFL) & ~O_NONBLOCK);
        return std::make_shared<SocketChannel> (s);
    }

    bool isAlive() override
    {
        if (closed.load())
            return false;
        // A zero timeout only samples the state; POLLRDHUP reports the peer shutting down its side
        // before any read sees end of stream.
        pollfd p { fd, POLLRDHUP, 0 };
        if (::poll (&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0)
            closed = true;
        return ! closed.load();
    }

    ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) override
    {
        if (closed.load())
            return ReadOutcome::error;

        pollfd p[2] = { { fd, POLLIN, 0 }, { cancelFd, POLLIN, 0 } };
        const int ready = ::poll (p, cancelFd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0)
            return errno == EINTR ? ReadOutcome::timeout : ReadOutcome::error;
        // A wake on the eventfd counts as a timeout. The counter is never read back, so after
        // cancelRead every later poll also returns at once as a timeout.
        if (ready == 0 || (p[1].revents & POLLIN) != 0)
            return ReadOutcome::timeout;

        std::memset (report, 0, length);
        // With SOCK_SEQPACKET one recv takes one message: a longer message is cut to length, and a
        // shorter one leaves the rest of the buffer zero.
        const auto n = ::recv (fd, report, length, MSG_DONTWAIT);
        if (n > 0)
        {
            report[0] = 0; // the report ID is always 0, whatever the peer wrote
            return ReadOutcome::report;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
        {
            closed = true; // the device went away: an unplug
            return ReadOutcome::error;
        }
        return ReadOutcome::timeout;
    }

    int writeReport (const std::uint8_t* report, std::size_t length) override
    {
        const auto n = ::send (fd, report, length, MSG_NOSIGNAL);
        if (n < 0)
        {
            errorCode = errno;
            if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN)
                closed = true;
            return -1;
        }
        return static_cast<int> (n);
    }

    int lastErrorCode() const override { return errorCode.load(); }

    void cancelRead() override
    {
        if (cancelFd >= 0)
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write (cancelFd, &one, sizeof (one));
        }
    }

private:
    const int fd;
    const int cancelFd;
    std::atomic<bool> closed { false };
    std::atomic<int> errorCode { 0 };
};
} // namespace

std::shared_ptr<VirtualDeviceChannel> VirtualDeviceChannel::connectTo (const std::string& address)
{
    return SocketChannel::connectSocket (address);
}
} // namespace corio
