/*
 * Linux form of the peer socket: a non-blocking SOCK_SEQPACKET Unix socket keeps message
 * boundaries, so each recv returns one whole report. An eventfd lets another thread interrupt the
 * poll in waitForActivity. Handles holds the listening, connected and wake descriptors, with -1
 * meaning none. The owner calls listen once, then loops on waitForActivity followed by accept or
 * receive, and calls disconnect to free the slot. wake is the call made from other threads.
 */
#include "PeerSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillby::sim
{
namespace
{
    bool addressFor (const std::string& path, sockaddr_un& address)
    {
        address = {};
        address.sun_family = AF_UNIX;
        // The zeroed tail of sun_path terminates the copied path, so the path may use at most all
        // but one of its bytes; Linux's 108-byte sun_path allows 107 characters.
        if (path.empty() || path.size() >= sizeof (address.sun_path))
            return false;
        std::memcpy (address.sun_path, path.data(), path.size());
        return true;
    }
} // namespace

struct PeerSocket::Handles
{
    int listener = -1;
    int connection = -1;
    // Created together with Handles; if eventfd fails it stays -1, and poll ignores a negative
    // descriptor.
    int wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
};

PeerSocket::PeerSocket (std::string path) : socketPath (std::move (path)), handles (std::make_unique<Handles>()) {}

PeerSocket::~PeerSocket()
{
    disconnect();
    if (handles->listener >= 0)
    {
        ::close (handles->listener);
        ::unlink (socketPath.c_str());
    }
    if (handles->wakeFd >= 0)
        ::close (handles->wakeFd);
}

bool PeerSocket::listen()
{
    sockaddr_un address;
    if (! addressFor (socketPath, address))
        return false;

    auto& listener = handles->listener;
    listener = ::socket (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    ::unlink (socketPath.c_str());
    // bind fails when a file already exists at the path, hence the unlink just above. On failure
    // the descriptor is reset to -1, so the destructor neither closes it again nor unlinks the
    // path.
    if (::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listener, 4) != 0)
    {
        ::close (listener);
        listener = -1;
        return false;
    }
    return true;
}

bool PeerSocket::isConnected() const noexcept
{
    return handles->connection >= 0;
}

void PeerSocket::waitForActivity (int timeoutMs)
{
    // The connection is polled when there is one, otherwise the listener, so readiness means a
    // message or a close to receive, or a caller to accept; the wake descriptor is polled beside
    // it.
    pollfd fds[2] = { { isConnected() ? handles->connection : handles->listener, POLLIN, 0 }, { handles->wakeFd, POLLIN, 0 } };
    ::poll (fds, 2, timeoutMs);
    // Reading an eventfd returns its counter and resets it to zero, so several wake calls end only
    // one wait; without the read, every later poll would return at once.
    if ((fds[1].revents & POLLIN) != 0)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read (handles->wakeFd, &count, sizeof (count));
    }
}

void PeerSocket::wake()
{
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd counter; when no wait is under way it stays readable and ends the next
    // waitForActivity at once.
    [[maybe_unused]] const auto n = ::write (handles->wakeFd, &one, sizeof (one));
}

bool PeerSocket::accept()
{
    if (handles->listener < 0 || handles->connection >= 0)
        return false;
    // Fails at once when no caller waits, because the listener was made non-blocking.
    const int fd = ::accept4 (handles->listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    handles->connection = fd;
    return true;
}

void PeerSocket::disconnect()
{
    if (handles->connection >= 0)
    {
        ::close (handles->connection);
        handles->connection = -1;
    }
}

long PeerSocket::receive (std::uint8_t* buffer, std::size_t capacity)
{
    if (handles->connection < 0)
        return 0;
    const auto n = ::recv (handles->connection, buffer, capacity, MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -1 : 0;
    return static_cast<long> (n);
}

bool PeerSocket::sendMessage (const std::uint8_t* bytes, std::size_t count)
{
    if (handles->connection < 0)
        return false;
    const auto n = ::send (handles->connection, bytes, count, MSG_NOSIGNAL);
    return n == static_cast<long> (count);
}

bool PeerSocket::someoneListensOn (const std::string& path)
{
    sockaddr_un address;
    if (! addressFor (path, address))
        return false;
    // A successful connect proves that a process is accepting on that path. A leftover socket file
    // with no listener refuses the connection and gives false.
    const int fd = ::socket (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    ::close (fd);
    return connected;
}

std::string PeerSocket::defaultAddress()
{
    // XDG_RUNTIME_DIR is used when it is set and non-empty; otherwise the name carries the user
    // id, e.g. uid 1000 gives /tmp/quillby-sim-1000.sock.
    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0)
        return std::string (runtime) + "/quillby-sim.sock";
    return "/tmp/quillby-sim-" + std::to_string (::getuid()) + ".sock";
}
} // namespace quillby::sim
