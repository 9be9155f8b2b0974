/*
 * Talks to real HID devices on Windows, with enumeration, opening, closing and the HID queries
 * going through the replaceable WinHidFunctions table. enumerate() walks the present interfaces of
 * the HID class and opens each one briefly through readCaps(). It keeps only the interfaces whose
 * vendor and product IDs match kVendorId and kProductId. open() builds a connection from two
 * handles on one path: an overlapped one, read through WinOverlappedReader, and a synchronous one
 * for writes. startPlugEvents() turns device-change notifications into sink calls, filtered by
 * vendor in the path and then by the caps read from the device.
 */
#include "WinHidTransport.h"

#include "DevicePathRule.h"
#include "HidDeviceIdentity.h"
#include "WinOverlappedRead.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace corio
{
namespace
{
    // This counts bytes, not characters: 1024 bytes give the HID string calls room for 512 wide
    // characters, and they also cap what narrow() produces.
    constexpr ULONG kStringBufferBytes = 1024;

    std::wstring widen (const std::string& utf8) { return juce::String::fromUTF8 (utf8.c_str()).toWideCharPointer(); }

    std::string toUtf8 (const wchar_t* text) { return juce::String (text).toStdString(); }

    // The C runtime's wide-to-multibyte conversion, at most 1024 bytes.
    std::string narrow (const wchar_t* text)
    {
        // The extra zeroed byte is needed because wcstombs writes no terminator when the output
        // fills all 1024 bytes.
        std::vector<char> buffer (kStringBufferBytes + 1, 0);
        const auto n = std::wcstombs (buffer.data(), text, kStringBufferBytes);
        // (size_t)-1 means a character had no multibyte form in the current locale, and the whole
        // string is then given up as empty.
        if (n == static_cast<std::size_t> (-1))
            return {};
        return std::string (buffer.data(), std::min<std::size_t> (n, kStringBufferBytes));
    }

    // Reads one of the device's strings (manufacturer, product); empty when unreadable.
    std::string readDeviceString (BOOLEAN (*get) (HANDLE, PVOID, ULONG), HANDLE device)
    {
        // The array holds 512 characters for the call plus one slot that is never handed over, so
        // a terminator always fits after the text.
        wchar_t buffer[kStringBufferBytes / sizeof (wchar_t) + 1] = {};
        if (! get (device, buffer, kStringBufferBytes))
            return {};
        // The call may fill all 1024 bytes without a terminator, and this slot past them keeps
        // narrow() inside the array.
        buffer[kStringBufferBytes / sizeof (wchar_t)] = 0;
        return narrow (buffer);
    }

    // Owns both handles and closes them when the last shared pointer to the connection goes.
    class WinHidConnection final : public HidConnection
    {
    public:
        WinHidConnection (const WinHidFunctions& functions, HANDLE overlappedHandle, HANDLE synchronousHandle)
            : api (functions), reader (overlappedHandle), writer (synchronousHandle)
        {
        }

        ~WinHidConnection() override
        {
            api.closeHandle (reader);
            // The writer is INVALID_HANDLE_VALUE when the second CreateFile in open() failed. The
            // reader is always valid, because open() gives up without it.
            if (writer != INVALID_HANDLE_VALUE)
                api.closeHandle (writer);
        }

        ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) override
        {
            DWORD error = 0;
            return reads.read (reader, report, length, timeoutMs, error);
        }

        int writeReport (const std::uint8_t* report, std::size_t length) override
        {
            // A connection without a writer can still read, but every write reports -1.
            if (writer == INVALID_HANDLE_VALUE)
                return -1;
            DWORD written = 0;
            if (! ::WriteFile (writer, report, static_cast<DWORD> (length), &written, nullptr))
            {
                // Stored in an atomic so that lastErrorCode() can read it from another thread than
                // the writer's.
                errorCode = static_cast<int> (::GetLastError());
                return -1;
            }
            return static_cast<int> (written);
        }

        int lastErrorCode() const override { return errorCode.load(); }

        void cancelRead() override { reads.cancel(); }

    private:
        // This is a copy of the transport's table, so the destructor's closeHandle calls do not
        // depend on the transport still existing.
        WinHidFunctions api;
        const HANDLE reader;
        const HANDLE writer;
        WinOverlappedReader reads;
        std::atomic<int> errorCode { 0 };
    };
} // namespace

// Binds each pointer to the SetupAPI, HID class or kernel function with the matching signature.
WinHidFunctions WinHidFunctions::system()
{
    WinHidFunctions f;
    f.getHidGuid = &HidD_GetHidGuid;
    f.getClassDevs = &SetupDiGetClassDevsW;
    f.enumInterfaces = &SetupDiEnumDeviceInterfaces;
    f.getInterfaceDetail = &SetupDiGetDeviceInterfaceDetailW;
    f.destroyInfoList = &SetupDiDestroyDeviceInfoList;
    f.createFile = &CreateFileW;
    f.closeHandle = &CloseHandle;
    f.getAttributes = &HidD_GetAttributes;
    f.getManufacturerString = &HidD_GetManufacturerString;
    f.getProductString = &HidD_GetProductString;
    f.getPreparsedData = &HidD_GetPreparsedData;
    f.freePreparsedData = &HidD_FreePreparsedData;
    f.getCaps = &HidP_GetCaps;
    return f;
}

WinHidTransport::WinHidTransport (WinHidFunctions functions) : api (functions) {}

WinHidTransport::~WinHidTransport() = default;

bool WinHidTransport::startPlugEvents (HidPlugEvents& sink)
{
    GUID hidClass {};
    api.getHidGuid (&hidClass);
    // The callback holds the sink by reference, so the sink must outlive the window, which lives
    // until stopPlugEvents() or the transport's destruction.
    auto window = std::make_unique<DeviceChangeWindow> (hidClass, [this, &sink] (bool arrived, const std::string& path) {
        // Other vendors' interfaces are dropped by the path text alone, before any device is
        // opened.
        if (! devicePathMatches (path, kVendorId))
            return;
        if (! arrived)
        {
            // The interface is gone and cannot be opened any more: its path is all there is.
            HidDeviceCaps caps;
            caps.devicePath = path;
            sink.deviceUnplugged (caps);
            return;
        }
        // A device whose caps cannot be read (or that is not ours after all) is not listed.
        const auto caps = readCaps (path);
        if (caps.vendorId == kVendorId && caps.productId == kProductId)
            sink.devicePlugged (caps, *this);
    });
    // On failure the new window is discarded, and a window from an earlier start stays in place.
    if (! window->isListening())
        return false;
    notifications = std::move (window);
    return true;
}

bool WinHidTransport::samePath (const std::string& a, const std::string& b) const
{
    // A notification may write a path in another case than the enumeration did; an
    // exact comparison would leave an unplugged device listed.
    return juce::String::fromUTF8 (a.c_str()).equalsIgnoreCase (juce::String::fromUTF8 (b.c_str()));
}

void WinHidTransport::stopPlugEvents()
{
    notifications.reset();
}

HidDeviceCaps WinHidTransport::readCaps (const std::string& devicePath)
{
    // The path is set first so that the caps still name the interface when every query below
    // fails.
    HidDeviceCaps caps;
    caps.devicePath = devicePath;

    const auto path = widen (devicePath);
    // The handle is opened without the overlapped flag because the queries here are synchronous,
    // and it is closed again before returning.
    const HANDLE device = api.createFile (path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return caps;

    HIDD_ATTRIBUTES attributes {};
    // HidD_GetAttributes needs Size set to the structure's size before the call.
    attributes.Size = sizeof (HIDD_ATTRIBUTES);
    if (api.getAttributes (device, &attributes))
    {
        caps.vendorId = attributes.VendorID;
        caps.productId = attributes.ProductID;
        caps.versionNumber = attributes.VersionNumber;
        caps.manufacturer = readDeviceString (api.getManufacturerString, device);
        caps.product = readDeviceString (api.getProductString, device);

        PHIDP_PREPARSED_DATA preparsed = nullptr;
        // Report lengths come from the preparsed data; without it they stay zero, while the IDs
        // and strings already read are kept.
        if (api.getPreparsedData (device, &preparsed))
        {
            HIDP_CAPS reportCaps {};
            if (api.getCaps (preparsed, &reportCaps) == HIDP_STATUS_SUCCESS)
            {
                caps.inputReportByteLength = reportCaps.InputReportByteLength;
                caps.outputReportByteLength = reportCaps.OutputReportByteLength;
            }
            // Freed only inside the branch where it was obtained.
            api.freePreparsedData (preparsed);
        }
    }
    api.closeHandle (device);
    return caps;
}

std::vector<HidDeviceCaps> WinHidTransport::enumerate()
{
    std::vector<HidDeviceCaps> result;
    GUID hidClass {};
    api.getHidGuid (&hidClass);
    // Only the interfaces of devices that are present now are listed.
    const HDEVINFO set = api.getClassDevs (&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return result;

    // The index grows until the system reports that no interface is left at that index.
    for (DWORD index = 0;; ++index)
    {
        SP_DEVICE_INTERFACE_DATA interfaceData {};
        interfaceData.cbSize = sizeof (interfaceData);
        if (! api.enumInterfaces (set, nullptr, &hidClass, index, &interfaceData))
            break;

        DWORD required = 0;
        // This first call, with no buffer, only asks for the size, so its failure is expected and
        // ignored.
        api.getInterfaceDetail (set, &interfaceData, nullptr, 0, &required, nullptr);
        // A size below the fixed record means the query failed; the loop ends and keeps what it
        // found so far.
        if (required < sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            break;
        // Kept as whole records so that the detail's alignment holds.
        std::vector<SP_DEVICE_INTERFACE_DETAIL_DATA_W> storage (required / sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W) + 1);
        // With an 8-byte record and 100 bytes required, 100 / 8 + 1 = 13 records give 104 bytes,
        // so the buffer is never smaller than required.
        auto* detail = storage.data();
        // cbSize is the size of the fixed record, not of the whole buffer, as SetupAPI requires.
        detail->cbSize = sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (! api.getInterfaceDetail (set, &interfaceData, detail, required, nullptr, nullptr))
            break;

        // Each interface is opened again in readCaps(); one that cannot be opened keeps zero IDs
        // and so is left out.
        auto caps = readCaps (toUtf8 (detail->DevicePath));
        if (caps.vendorId == kVendorId && caps.productId == kProductId)
            result.push_back (std::move (caps));
    }
    // Reached after every break, so the list is destroyed on each path once the set was valid.
    api.destroyInfoList (set);
    return result;
}

HidConnection::Ptr WinHidTransport::open (const std::string& devicePath)
{
    // An empty path names no device, so nothing is opened.
    if (devicePath.empty())
        return nullptr;
    const auto path = widen (devicePath);
    // Opened overlapped so that reads can time out and be cancelled.
    const HANDLE reader = api.createFile (path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (reader == INVALID_HANDLE_VALUE)
        return nullptr;
    // The writer has a handle of its own, opened for synchronous I/O; without one every
    // write fails, as a writer that could not open its device does.
    const HANDLE writer = api.createFile (path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
    // The connection gets its own copy of the transport's table.
    return std::make_shared<WinHidConnection> (api, reader, writer);
}
} // namespace corio
