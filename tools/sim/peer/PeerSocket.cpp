/*
 * Listens on a non-blocking Unix SOCK_SEQPACKET socket at socketPath and serves one connection at
 * a time, keeping the listening and the connected descriptor in members where -1 means none.
 * listen must succeed before accept can take a waiting caller. receive never blocks and
 * sendMessage works on that connection, and disconnect frees the slot for the next accept. The
 * destructor closes both descriptors and removes the socket file.
 */
#include "PeerSocket.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillby::sim
{
PeerSocket::PeerSocket (std::string path) : socketPath (std::move (path)) {}

PeerSocket::~PeerSocket()
{
    disconnect();
    if (listener >= 0)
    {
        ::close (listener);
        ::unlink (socketPath.c_str());
    }
}

bool PeerSocket::listen()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must be non-empty and leave at least one byte of sun_path free, because the zeroed
    // address supplies the terminating zero.
    if (socketPath.empty() || socketPath.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, socketPath.data(), socketPath.size());

    // The listener is non-blocking, so accept4 fails at once, and accept returns false, when
    // nobody is waiting.
    listener = ::socket (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    ::unlink (socketPath.c_str());
    if (::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listener, 4) != 0)
    {
        ::close (listener);
        listener = -1;
        return false;
    }
    return true;
}

bool PeerSocket::accept()
{
    if (listener < 0 || connection >= 0)
        return false;
    const int fd = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    connection = fd;
    return true;
}

void PeerSocket::disconnect()
{
    if (connection >= 0)
    {
        ::close (connection);
        connection = -1;
    }
}

long PeerSocket::receive (std::uint8_t* buffer, std::size_t capacity)
{
    if (connection < 0)
        return 0;
    const auto n = ::recv (connection, buffer, capacity, MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -1 : 0;
    return static_cast<long> (n);
}

bool PeerSocket::sendMessage (const std::uint8_t* bytes, std::size_t count)
{
    if (connection < 0)
        return false;
    const auto n = ::send (connection, bytes, count, MSG_NOSIGNAL);
    return n == static_cast<long> (count);
}
} // namespace quillby::sim
