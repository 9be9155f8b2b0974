#pragma once
// The listening side of the simulated device's SOCK_SEQPACKET Unix socket. Used only
// by the peer's own thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillby::sim
{
class PeerSocket
{
public:
    explicit PeerSocket (std::string path);
    ~PeerSocket(); // closes everything and removes the socket file

    /** Binds (replacing a stale socket file) and listens. */
    bool listen();
    int listenFd() const noexcept { return listener; }
    int connectionFd() const noexcept { return connection; }
    bool isConnected() const noexcept { return connection >= 0; }

    /** Accepts one waiting connection; false when none. */
    bool accept();
    /** Closes the current connection. */
    void disconnect();

    /** One message into buffer; returns its size, 0 when the connection closed, -1 for none now. */
    long receive (std::uint8_t* buffer, std::size_t capacity);
    /** One message; false when the connection failed. */
    bool sendMessage (const std::uint8_t* bytes, std::size_t count);

    const std::string& path() const noexcept { return socketPath; }

private:
    const std::string socketPath;
    int listener = -1;
    int connection = -1;
};
} // namespace quillby::sim
