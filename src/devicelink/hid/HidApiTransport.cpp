/*
 * Implements the transport on hidapi through a table of function pointers. enumerate lists the
 * devices with the product's vendor and product IDs and turns each into an HidDeviceCaps. open
 * opens one path and wraps the handle in a connection that closes it when destroyed. Connections
 * read into report + 1, so byte 0 stays the zero report ID, and they record errno after a failed
 * write.
 */
#include "HidApiTransport.h"

#include "HidDeviceIdentity.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corio
{
namespace
{
    constexpr std::size_t kStringBufferBytes = 1024;

    // The C runtime's wide-to-multibyte conversion, at most 1024 bytes.
    std::string narrow (const wchar_t* text)
    {
        if (text == nullptr)
            return {};
        std::vector<char> buffer (kStringBufferBytes + 1, 0);
        // Writes at most 1024 bytes; the extra zero byte at the end keeps the buffer terminated
        // even when the output fills it.
        const auto n = std::wcstombs (buffer.data(), text, kStringBufferBytes);
        // A character that cannot be converted yields an empty string.
        if (n == static_cast<std::size_t> (-1))
            return {};
        return std::string (buffer.data(), std::min (n, kStringBufferBytes));
    }

    class HidApiConnection final : public HidConnection
    {
    public:
        HidApiConnection (const HidApiFunctions& functions, hid_device* d) : api (functions), device (d) {}
        // Each connection owns one hid_device handle; shared pointers keep it open until the last
        // holder lets go.
        ~HidApiConnection() override { api.close (device); }

        ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) override
        {
            // Needs room for the report ID byte and at least one packet byte.
            if (length < 2)
                return ReadOutcome::error;
            // Zeroing first leaves byte 0 as the report ID and the bytes past a short read as
            // zero.
            std::memset (report, 0, length);
            // hidapi hands over the packet without the report ID byte.
            const int n = api.readTimeout (device, report + 1, length - 1, timeoutMs);
            if (n < 0)
                return ReadOutcome::error;
            // Zero bytes read within the limit is a timeout.
            return n == 0 ? ReadOutcome::timeout : ReadOutcome::report;
        }

        int writeReport (const std::uint8_t* report, std::size_t length) override
        {
            // The buffer goes out whole, its first byte being the report ID, as hidapi expects.
            const int n = api.write (device, report, length);
            // errno is taken right after the call, before anything else can change it.
            if (n < 0)
                errorCode = errno;
            return n;
        }

        int lastErrorCode() const override { return errorCode; }

    private:
        HidApiFunctions api;
        hid_device* device;
        std::atomic<int> errorCode { 0 };
    };
} // namespace

HidApiFunctions HidApiFunctions::system()
{
    HidApiFunctions f;
    f.enumerate = &hid_enumerate;
    f.freeEnumeration = &hid_free_enumeration;
    f.openPath = &hid_open_path;
    f.readTimeout = &hid_read_timeout;
    f.write = &hid_write;
    f.close = &hid_close;
    return f;
}

HidApiTransport::HidApiTransport (HidApiFunctions functions) : api (functions) {}

std::vector<HidDeviceCaps> HidApiTransport::enumerate()
{
    std::vector<HidDeviceCaps> result;
    // hidapi filters by vendor and product ID; the check below repeats the filter and also drops
    // entries without a path.
    auto* devices = api.enumerate (kVendorId, kProductId);
    for (auto* d = devices; d != nullptr; d = d->next)
    {
        HidDeviceCaps caps;
        caps.devicePath = d->path != nullptr ? d->path : "";
        caps.vendorId = d->vendor_id;
        caps.productId = d->product_id;
        caps.versionNumber = d->release_number;
        caps.manufacturer = narrow (d->manufacturer_string);
        caps.product = narrow (d->product_string);
        // The device's reports are fixed; hidapi does not report their lengths.
        caps.inputReportByteLength = static_cast<std::uint16_t> (kReportByteLength);
        caps.outputReportByteLength = static_cast<std::uint16_t> (kReportByteLength);

        if (! caps.devicePath.empty() && caps.vendorId == kVendorId && caps.productId == kProductId)
            result.push_back (std::move (caps));
    }
    // Freed only after every entry's strings were copied into caps.
    if (devices != nullptr)
        api.freeEnumeration (devices);
    return result;
}

HidConnection::Ptr HidApiTransport::open (const std::string& devicePath)
{
    if (devicePath.empty())
        return nullptr;
    auto* device = api.openPath (devicePath.c_str());
    if (device == nullptr)
        return nullptr;
    // The connection keeps its own copy of the function table.
    return std::make_shared<HidApiConnection> (api, device);
}
} // namespace corio
