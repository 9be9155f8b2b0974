#pragma once
// The simulated device, reached at the address the environment variable
// QUILLBY_VIRTUAL_DEVICE gives: a SOCK_SEQPACKET Unix socket's path on Linux, a named
// pipe's name on Windows (VirtualDeviceChannel). Each message is one 1025-byte report.
//
// The device counts as present while a connection to the socket is open. Listing
// keeps that connection and hands it to open(); a connection the device closed makes
// the device absent for one listing, so that the next connection becomes a new
// device. enumerate() and open() may be called from different threads.
#include <mutex>

#include "HidTransport.h"
#include "VirtualDeviceChannel.h"

namespace corio
{
class VirtualDeviceTransport : public HidTransport
{
public:
    static constexpr const char* kEnvironmentVariable = "QUILLBY_VIRTUAL_DEVICE";
    static constexpr const char* kPathPrefix = "virtual:";

    explicit VirtualDeviceTransport (std::string address);

    /** A transport for the socket named by QUILLBY_VIRTUAL_DEVICE, or nullptr when it is unset. */
    static std::unique_ptr<VirtualDeviceTransport> fromEnvironment();

    std::vector<HidDeviceCaps> enumerate() override;
    HidConnection::Ptr open (const std::string& devicePath) override;

    std::string devicePath() const { return kPathPrefix + address; }

private:
    const std::string address;
    std::mutex lock;
    std::shared_ptr<VirtualDeviceChannel> current;
};
} // namespace corio
