#pragma once
// The simulated device: a SOCK_SEQPACKET Unix socket whose path is given by the
// environment variable QUILLBY_VIRTUAL_DEVICE. Each message is one 1025-byte report.
//
// The device counts as present while a connection to the socket is open. Listing
// keeps that connection and hands it to open(); a connection the device closed makes
// the device absent for one listing, so that the next connection becomes a new
// device. enumerate() and open() may be called from different threads.
#include <mutex>

#include "HidTransport.h"

namespace corio
{
class VirtualSocketTransport : public HidTransport
{
public:
    static constexpr const char* kEnvironmentVariable = "QUILLBY_VIRTUAL_DEVICE";
    static constexpr const char* kPathPrefix = "virtual:";

    explicit VirtualSocketTransport (std::string socketPath);

    /** A transport for the socket named by QUILLBY_VIRTUAL_DEVICE, or nullptr when it is unset. */
    static std::unique_ptr<VirtualSocketTransport> fromEnvironment();

    std::vector<HidDeviceCaps> enumerate() override;
    HidConnection::Ptr open (const std::string& devicePath) override;

    std::string devicePath() const { return kPathPrefix + socketPath; }

private:
    class SocketConnection;

    const std::string socketPath;
    std::mutex lock;
    std::shared_ptr<SocketConnection> current;
};
} // namespace corio
