/*
 * Presents the simulated device as a HID transport. A listing connects to the configured address
 * and keeps the channel under the lock, and open() returns that same channel for the listed path.
 * A channel found dead is dropped, and that listing comes back empty.
 */
#include "VirtualDeviceTransport.h"

#include "HidDeviceIdentity.h"

#include <cstdlib>

namespace corio
{
VirtualDeviceTransport::VirtualDeviceTransport (std::string path) : address (std::move (path)) {}

std::unique_ptr<VirtualDeviceTransport> VirtualDeviceTransport::fromEnvironment()
{
    const char* path = std::getenv (kEnvironmentVariable);
    // An unset variable and an empty one both mean there is no simulated device.
    if (path == nullptr || *path == 0)
        return nullptr;
    return std::make_unique<VirtualDeviceTransport> (path);
}

std::vector<HidDeviceCaps> VirtualDeviceTransport::enumerate()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (current != nullptr && ! current->isAlive())
    {
        // Absent for this listing, so that a reconnection is seen as a new device.
        current.reset();
        return {};
    }
    if (current == nullptr)
        current = VirtualDeviceChannel::connectTo (address);
    if (current == nullptr)
        return {};

    HidDeviceCaps caps;
    caps.devicePath = devicePath();
    caps.vendorId = kVendorId;
    caps.productId = kProductId;
    caps.product = "Quillby";
    caps.inputReportByteLength = static_cast<std::uint16_t> (kReportByteLength);
    caps.outputReportByteLength = static_cast<std::uint16_t> (kReportByteLength);
    return { caps };
}

HidConnection::Ptr VirtualDeviceTransport::open (const std::string& path)
{
    const std::lock_guard<std::mutex> guard (lock);
    // open() never connects by itself, so a path other than this transport's yields nullptr, as
    // does a channel that died since the listing.
    if (path != devicePath() || current == nullptr || ! current->isAlive())
        return nullptr;
    return current;
}
} // namespace corio
