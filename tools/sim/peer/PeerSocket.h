#pragma once
// The listening side of the simulated device: a SOCK_SEQPACKET Unix socket on Linux
// (PeerSocket_linux.cpp), a named pipe in message mode on Windows (PeerSocket_windows.cpp).
// One connection at a time; every message is one report. Used only by the peer's own
// thread, except wake(), which any thread may call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillby::sim
{
class PeerSocket
{
public:
    explicit PeerSocket (std::string address);
    ~PeerSocket(); // closes everything and removes the socket file

    /** Starts listening (replacing a stale socket file). */
    bool listen();
    bool isConnected() const noexcept;

    /** Waits until a connection waits to be accepted, a message can be received, wake() is
        called or timeoutMs passed, whichever comes first. */
    void waitForActivity (int timeoutMs);
    /** Ends a waitForActivity early (now, or the next one when none is under way). */
    void wake();

    /** Accepts one waiting connection; false when none. */
    bool accept();
    /** Closes the current connection; the next one can then be accepted. */
    void disconnect();

    /** One message into buffer; returns its size, 0 when the connection closed, -1 for none now. */
    long receive (std::uint8_t* buffer, std::size_t capacity);
    /** One message; false when the connection failed. */
    bool sendMessage (const std::uint8_t* bytes, std::size_t count);

    const std::string& path() const noexcept { return socketPath; }

    /** True when a device already answers at that address (listening there would steal it). */
    static bool someoneListensOn (const std::string& address);
    /** Where the simulated device listens unless told otherwise. */
    static std::string defaultAddress();

private:
    struct Handles;
    const std::string socketPath;
    std::unique_ptr<Handles> handles;
};
} // namespace quillby::sim
