// The Windows HID transport against a stand-in of SetupAPI and the HID class functions:
// which interfaces it lists, what it reads from them, that it releases what it opened, and
// the plug and unplug events its hidden notification window turns into list changes.
#include <gtest/gtest.h>

#include "devicelink/hid/DeviceChangeWindow.h"
#include "devicelink/hid/HidDeviceIdentity.h"
#include "devicelink/hid/HidManager.h"
#include "devicelink/hid/WinHidTransport.h"

#include <dbt.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One interface as the functions from standIn() report it; the fields feed the attribute, string
// and caps answers, and the three flags make opening, attribute reading or detail reading fail for
// this entry alone.
struct StandInDevice
{
    std::wstring path;
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT version = 0;
    std::wstring manufacturer;
    std::wstring product;
    USHORT inputLength = 0;
    USHORT outputLength = 0;
    // When false, createFile returns INVALID_HANDLE_VALUE for this path, so nothing about the
    // device can be read and open gives nullptr.
    bool opens = true;
    // When false, getAttributes returns FALSE, which the first test expects to drop the device
    // from the listing.
    bool attributesReadable = true;
    // When false, getInterfaceDetail fails even with a large enough buffer; the second test
    // expects that to end the enumeration.
    bool detailReadable = true;
};

// The functions are plain function pointers, so the stand-in's state is process-wide;
// each test sets it up afresh through the fixture.
struct StandInState
{
    // A device's position here is its enumeration index, and that index plus one is the handle
    // createFile gives for it.
    std::vector<StandInDevice> devices;
    // openHandles, openSets and preparsedOut go up for each handle, set or preparsed record handed
    // out and down on its release; TearDown requires all three back at zero.
    int openHandles = 0;
    int openSets = 0;
    // Counts getClassDevs calls and is never lowered, so a test can tell whether another
    // enumeration ran.
    int listings = 0;
    int preparsedOut = 0;
};
StandInState state;

// The only set getClassDevs hands out; enumInterfaces rejects any other, and destroyInfoList
// lowers openSets only for this one.
HDEVINFO const kSet = reinterpret_cast<HDEVINFO> (static_cast<std::uintptr_t> (0x5e7));
// The class GUID getHidGuid reports; getClassDevs answers only for it, and send uses it by
// default.
const GUID kHidGuid = { 0x4D1E55B2, 0xF16F, 0x11CF, { 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };

// Maps a handle back to its device by undoing the plus one from createFile: handle 1 gives index
// 0, while a null handle wraps to the largest index, fails the size check and yields nullptr.
const StandInDevice* deviceOf (HANDLE h)
{
    const auto index = reinterpret_cast<std::uintptr_t> (h) - 1;
    return index < state.devices.size() ? &state.devices[index] : nullptr;
}

// Copies text with its terminating null only if all of it fits: "Quillby" needs 8 wide characters,
// 16 bytes where wchar_t has two bytes. An empty text always fails.
BOOLEAN copyString (const std::wstring& text, PVOID buffer, ULONG bytes)
{
    if (text.empty() || (text.size() + 1) * sizeof (wchar_t) > bytes)
        return FALSE;
    std::memcpy (buffer, text.c_str(), (text.size() + 1) * sizeof (wchar_t));
    return TRUE;
}

// Each lambda captures nothing, so it converts to the plain function pointer WinHidFunctions
// holds; all of them answer from the shared state.
corio::WinHidFunctions standIn()
{
    corio::WinHidFunctions f;
    f.getHidGuid = [] (GUID* guid) { *guid = kHidGuid; };
    // Only a request for kHidGuid with both DIGCF_PRESENT and DIGCF_DEVICEINTERFACE set gets a
    // set; dropping either flag gives INVALID_HANDLE_VALUE.
    f.getClassDevs = [] (const GUID* guid, PCWSTR, HWND, DWORD flags) -> HDEVINFO {
        if (! IsEqualGUID (*guid, kHidGuid) || (flags & (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
            return INVALID_HANDLE_VALUE;
        ++state.openSets;
        ++state.listings;
        return kSet;
    };
    // Returns FALSE past the last device, which is what ends an enumeration loop, and also when
    // cbSize was not set; the index goes into Reserved so getInterfaceDetail can find the device.
    f.enumInterfaces = [] (HDEVINFO set, PSP_DEVINFO_DATA, const GUID*, DWORD index, PSP_DEVICE_INTERFACE_DATA data) -> BOOL {
        if (set != kSet || index >= state.devices.size() || data->cbSize != sizeof (SP_DEVICE_INTERFACE_DATA))
            return FALSE;
        data->Reserved = index;
        return TRUE;
    };
    // Follows the two-call pattern: the required size is always reported, and the path is copied
    // only into a buffer at least that large whose cbSize is set. The needed bytes are the
    // DevicePath offset plus the path's characters and null, two bytes each where wchar_t has two
    // bytes.
    f.getInterfaceDetail = [] (HDEVINFO, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                               DWORD size, PDWORD required, PSP_DEVINFO_DATA) -> BOOL {
        const auto& device = state.devices[data->Reserved];
        const DWORD needed = static_cast<DWORD> (offsetof (SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)
                                                 + (device.path.size() + 1) * sizeof (wchar_t));
        if (required != nullptr)
            *required = needed;
        if (detail == nullptr || size < needed || ! device.detailReadable
            || detail->cbSize != sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            return FALSE;
        std::memcpy (detail->DevicePath, device.path.c_str(), (device.path.size() + 1) * sizeof (wchar_t));
        return TRUE;
    };
    f.destroyInfoList = [] (HDEVINFO set) -> BOOL {
        if (set == kSet)
            --state.openSets;
        return TRUE;
    };
    // Compares the whole wide path with case kept, so a path converted back wrongly from UTF-8
    // fails to open.
    f.createFile = [] (LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) -> HANDLE {
        for (std::size_t i = 0; i < state.devices.size(); ++i)
            if (state.devices[i].path == path && state.devices[i].opens)
            {
                ++state.openHandles;
                return reinterpret_cast<HANDLE> (i + 1);
            }
        return INVALID_HANDLE_VALUE;
    };
    // Lowers the count for any handle it is given, so a handle closed twice shows up as a negative
    // count in TearDown.
    f.closeHandle = [] (HANDLE) -> BOOL {
        --state.openHandles;
        return TRUE;
    };
    f.getAttributes = [] (HANDLE h, PHIDD_ATTRIBUTES a) -> BOOLEAN {
        const auto* d = deviceOf (h);
        if (d == nullptr || ! d->attributesReadable || a->Size != sizeof (HIDD_ATTRIBUTES))
            return FALSE;
        a->VendorID = d->vendorId;
        a->ProductID = d->productId;
        a->VersionNumber = d->version;
        return TRUE;
    };
    f.getManufacturerString = [] (HANDLE h, PVOID buffer, ULONG bytes) -> BOOLEAN {
        return copyString (deviceOf (h)->manufacturer, buffer, bytes);
    };
    f.getProductString = [] (HANDLE h, PVOID buffer, ULONG bytes) -> BOOLEAN {
        return copyString (deviceOf (h)->product, buffer, bytes);
    };
    // Hands back the file handle itself as the preparsed pointer, which lets getCaps map it back
    // to the device through deviceOf.
    f.getPreparsedData = [] (HANDLE h, PHIDP_PREPARSED_DATA* data) -> BOOLEAN {
        ++state.preparsedOut;
        *data = reinterpret_cast<PHIDP_PREPARSED_DATA> (h);
        return TRUE;
    };
    f.freePreparsedData = [] (PHIDP_PREPARSED_DATA) -> BOOLEAN {
        --state.preparsedOut;
        return TRUE;
    };
    f.getCaps = [] (PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) -> NTSTATUS {
        const auto* d = deviceOf (reinterpret_cast<HANDLE> (data));
        caps->InputReportByteLength = d->inputLength;
        caps->OutputReportByteLength = d->outputLength;
        return HIDP_STATUS_SUCCESS;
    };
    return f;
}

// A device that passes every filter the tests rely on, with the expected vendor and product ids,
// and the version and report lengths the first test checks; tests change one field to make it fail
// a rule.
StandInDevice quillby (const wchar_t* path, const wchar_t* product = L"Quillby")
{
    StandInDevice d;
    d.path = path;
    d.vendorId = corio::kVendorId;
    d.productId = corio::kProductId;
    d.version = 0x0102;
    d.manufacturer = L"Kavrin";
    d.product = product;
    d.inputLength = 1025;
    d.outputLength = 1025;
    return d;
}

// SetUp clears the shared state before each test, and every test gets a transport built from
// standIn().
class WinHidTransportTest : public ::testing::Test
{
protected:
    void SetUp() override { state = {}; }
    void TearDown() override
    {
        // Whatever was listed, every handle, set and preparsed record went back.
        EXPECT_EQ (state.openHandles, 0);
        EXPECT_EQ (state.openSets, 0);
        EXPECT_EQ (state.preparsedOut, 0);
    }
    corio::WinHidTransport transport { standIn() };
};

// Of the six interfaces only the first and last pass: the second and third carry other ids, the
// fourth cannot give attributes and the fifth cannot be opened. The two kept come out in
// enumeration order.
TEST_F (WinHidTransportTest, ListsTheMatchingInterfacesInEnumerationOrderWithTheirCaps)
{
    auto otherVendor = quillby (L"\\\\?\\hid#vid_046d&pid_0049#3");
    otherVendor.vendorId = 0x046D;
    auto otherProduct = quillby (L"\\\\?\\hid#vid_1209&pid_0048#4");
    otherProduct.productId = 0x0048;
    auto unreadable = quillby (L"\\\\?\\hid#vid_1209&pid_0049#5");
    unreadable.attributesReadable = false;
    auto locked = quillby (L"\\\\?\\hid#vid_1209&pid_0049#6");
    locked.opens = false;
    state.devices = { quillby (L"\\\\?\\hid#vid_1209&pid_0049#1"), otherVendor, otherProduct, unreadable, locked,
                      quillby (L"\\\\?\\hid#vid_1209&pid_0049#2\u00e9", L"Quillby \u00e9") };

    const auto listed = transport.enumerate();
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].devicePath, "\\\\?\\hid#vid_1209&pid_0049#1");
    EXPECT_EQ (listed[0].vendorId, corio::kVendorId);
    EXPECT_EQ (listed[0].productId, corio::kProductId);
    EXPECT_EQ (listed[0].versionNumber, 0x0102);
    EXPECT_EQ (listed[0].manufacturer, "Kavrin");
    EXPECT_EQ (listed[0].product, "Quillby");
    EXPECT_EQ (listed[0].inputReportByteLength, 1025);
    EXPECT_EQ (listed[0].outputReportByteLength, 1025);
    // The path travels as UTF-8 and opens again as the same wide path.
    EXPECT_EQ (listed[1].devicePath, "\\\\?\\hid#vid_1209&pid_0049#2\xc3\xa9");
    // readCaps converts the UTF-8 path back to wide, and createFile matches the exact wide path,
    // so a lossy round trip would leave the vendor id at zero.
    EXPECT_EQ (transport.readCaps (listed[1].devicePath).vendorId, corio::kVendorId);
}

// enumInterfaces would still offer the third device, yet nothing after the failed detail read is
// listed; TearDown then checks that the set was destroyed anyway.
TEST_F (WinHidTransportTest, AFailedDetailReadEndsTheEnumerationAndTheSetIsStillReleased)
{
    auto broken = quillby (L"\\\\?\\hid#vid_1209&pid_0049#2");
    broken.detailReadable = false;
    state.devices = { quillby (L"\\\\?\\hid#vid_1209&pid_0049#1"), broken, quillby (L"\\\\?\\hid#vid_1209&pid_0049#3") };

    const auto listed = transport.enumerate();
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].devicePath, "\\\\?\\hid#vid_1209&pid_0049#1");
}

TEST_F (WinHidTransportTest, CapsOfADeviceThatCannotBeReadStayEmpty)
{
    auto locked = quillby (L"\\\\?\\hid#vid_1209&pid_0049#1");
    locked.opens = false;
    state.devices = { locked };
    // The caps keep the requested path while every field read from the device stays zero or empty,
    // and open gives nullptr for the same path.
    const auto caps = transport.readCaps ("\\\\?\\hid#vid_1209&pid_0049#1");
    EXPECT_EQ (caps.devicePath, "\\\\?\\hid#vid_1209&pid_0049#1");
    EXPECT_EQ (caps.vendorId, 0);
    EXPECT_EQ (caps.productId, 0);
    EXPECT_EQ (caps.product, "");
    EXPECT_EQ (caps.inputReportByteLength, 0);
    EXPECT_EQ (transport.open ("\\\\?\\hid#vid_1209&pid_0049#1"), nullptr);
}

// Device-change notifications delivered to the real hidden window, as the system sends
// them: a broadcast header followed by the interface class and the device path.
class DeviceChangeTest : public WinHidTransportTest, public corio::HidDeviceConnectCallback
{
protected:
    // The factory hands the manager this fixture's hid transport, so it must be in place before
    // the test first calls getInstance.
    void SetUp() override
    {
        WinHidTransportTest::SetUp();
        corio::HidManager::setTransportFactoryForTesting ([this] { return corio::HidManager::TransportList { hid }; });
    }
    // The callback is removed before the manager is deleted, and the factory is cleared afterwards
    // so later tests get the default. The base checks run last, once the manager has released what
    // it held.
    void TearDown() override
    {
        corio::HidManager::unregisterConnectCallback (this);
        corio::HidManager::deleteInstance();
        corio::HidManager::setTransportFactoryForTesting ({});
        // The window went with the manager.
        EXPECT_EQ (::FindWindowW (corio::DeviceChangeWindow::kClassName, corio::DeviceChangeWindow::kTitle), nullptr);
        WinHidTransportTest::TearDown();
    }

    // Each callback records the path with a sign, so the order of arrivals and removals can be
    // compared as one list.
    void deviceConnected (const corio::HidDeviceCaps& caps) override { events.push_back ("+" + caps.devicePath); }
    void deviceDisconnected (const corio::HidDeviceCaps& caps) override { events.push_back ("-" + caps.devicePath); }

    // Builds the broadcast in 8-byte aligned storage and delivers it with SendMessageW, which
    // returns only after the window has handled it. declaredChars sets a smaller dbcc_size than
    // the name really needs: the arriving path has 27 characters plus a null, and 12 declares less
    // than half of that.
    static LRESULT send (WPARAM event, const std::wstring& path, const GUID& interfaceClass = kHidGuid,
                         DWORD deviceType = DBT_DEVTYP_DEVICEINTERFACE, DWORD declaredChars = 0)
    {
        constexpr auto nameOffset = offsetof (DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
        // Divides the byte count by 8, dropping any remainder, and adds one word, so the storage
        // always covers the header and the full name.
        std::vector<std::uint64_t> storage ((nameOffset + (path.size() + 1) * sizeof (wchar_t)) / 8 + 1, 0);
        auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*> (storage.data());
        const auto chars = declaredChars != 0 ? declaredChars : static_cast<DWORD> (path.size() + 1);
        broadcast->dbcc_size = static_cast<DWORD> (nameOffset + chars * sizeof (wchar_t));
        broadcast->dbcc_devicetype = deviceType;
        broadcast->dbcc_classguid = interfaceClass;
        // The whole name and its null are copied whatever size was declared, so only dbcc_size
        // marks a name as short.
        std::memcpy (broadcast->dbcc_name, path.c_str(), (path.size() + 1) * sizeof (wchar_t));
        const HWND window = ::FindWindowW (corio::DeviceChangeWindow::kClassName, corio::DeviceChangeWindow::kTitle);
        EXPECT_NE (window, nullptr);
        return ::SendMessageW (window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM> (broadcast));
    }

    // Ids hold product, path and counter separated by commas, as the startsWith checks below show;
    // the path is the text between the first and the last comma, so any comma inside it is kept.
    static std::vector<std::string> pathsOf (const juce::StringArray& ids)
    {
        std::vector<std::string> paths;
        for (auto& id : ids)
            paths.push_back (id.fromFirstOccurrenceOf (",", false, false).upToLastOccurrenceOf (",", false, false).toStdString());
        return paths;
    }

    // Shared, so the manager's factory and the test hold the same transport, which lets the test
    // compare it with getTransport.
    std::shared_ptr<corio::WinHidTransport> hid = std::make_shared<corio::WinHidTransport> (standIn());
    std::vector<std::string> events;
};

TEST_F (DeviceChangeTest, ArrivalAndRemovalOfMatchingPathsChangeTheListAndNothingElseDoes)
{
    const std::wstring present = L"\\\\?\\hid#vid_1209&pid_0049#1";
    // Written in upper case, as notifications often are: the rule ignores case.
    const std::wstring arriving = L"\\\\?\\HID#VID_1209&PID_0049#2";
    const std::wstring otherVendor = L"\\\\?\\hid#vid_046d&pid_0049#3";
    auto other = quillby (otherVendor.c_str());
    other.vendorId = 0x046D;
    auto unreadable = quillby (L"\\\\?\\hid#vid_1209&pid_0049#4");
    unreadable.opens = false;
    state.devices = { quillby (present.c_str()) };

    // Creating the manager lists the devices once through hid, so only the present device is
    // known.
    auto* manager = corio::HidManager::getInstance();
    corio::HidManager::registerConnectCallback (this);
    ASSERT_EQ (pathsOf (manager->getDeviceIds()), std::vector<std::string> { "\\\\?\\hid#vid_1209&pid_0049#1" });
    // Compared later to show that only notifications changed the list, with no further
    // getClassDevs call.
    const int listingsAtStart = state.listings;

    // The system now reports the arriving device too, but the manager learns of it only through a
    // notification.
    state.devices = { quillby (present.c_str()), quillby (arriving.c_str(), L"Second"), other, unreadable };
    struct Case
    {
        const char* what;
        WPARAM event;
        std::wstring path;
        GUID interfaceClass;
        DWORD deviceType;
        DWORD declaredChars;
    };
    const GUID otherClass = { 0x53F56307, 0xB6BF, 0x11D0, { 0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B } };
    // Each case must leave events empty; the vector is not cleared between cases, so one stray
    // event also fails every case after it.
    const Case ignored[] = {
        { "another vendor's device", DBT_DEVICEARRIVAL, otherVendor, kHidGuid, DBT_DEVTYP_DEVICEINTERFACE, 0 },
        { "a matching path whose caps cannot be read", DBT_DEVICEARRIVAL, unreadable.path, kHidGuid, DBT_DEVTYP_DEVICEINTERFACE, 0 },
        { "another interface class", DBT_DEVICEARRIVAL, arriving, otherClass, DBT_DEVTYP_DEVICEINTERFACE, 0 },
        { "a broadcast that is no device interface", DBT_DEVICEARRIVAL, arriving, kHidGuid, DBT_DEVTYP_HANDLE, 0 },
        { "a name cut short by its declared size", DBT_DEVICEARRIVAL, arriving, kHidGuid, DBT_DEVTYP_DEVICEINTERFACE, 12 },
        { "a removal query, not a completed removal", DBT_DEVICEQUERYREMOVE, present, kHidGuid, DBT_DEVTYP_DEVICEINTERFACE, 0 },
        { "a completed removal of another vendor's device", DBT_DEVICEREMOVECOMPLETE, otherVendor, kHidGuid, DBT_DEVTYP_DEVICEINTERFACE, 0 },
    };
    for (const auto& c : ignored)
    {
        SCOPED_TRACE (c.what);
        send (c.event, c.path, c.interfaceClass, c.deviceType, c.declaredChars);
        EXPECT_TRUE (events.empty());
    }

    // The callback gets the path as the notification wrote it, in upper case, not the form
    // enumeration would read.
    send (DBT_DEVICEARRIVAL, arriving);
    ASSERT_EQ (events, std::vector<std::string> { "+\\\\?\\HID#VID_1209&PID_0049#2" });
    auto ids = manager->getDeviceIds();
    ASSERT_EQ (ids.size(), 2);
    // The product name "Second" comes from reading the new device's caps while the arrival is
    // handled.
    EXPECT_TRUE (ids[1].startsWith ("Second,\\\\?\\HID#VID_1209&PID_0049#2,"));
    // Read through the stand-in and opened later by the transport that heard it.
    auto device = manager->findDevice (ids[1]);
    ASSERT_NE (device, nullptr);
    // The device belongs to the transport that heard the notification, and its caps carry the
    // report length read from the device.
    EXPECT_EQ (device->getTransport(), hid.get());
    EXPECT_EQ (device->getCaps().inputReportByteLength, 1025);

    // Gone from the system without a notification: still listed, as no listing is repeated.
    state.devices = { quillby (arriving.c_str(), L"Second") };
    EXPECT_EQ (manager->getDeviceIds(), ids);
    EXPECT_EQ (state.listings, listingsAtStart);

    // The removal writes the path in upper case; it is still the device listed in lower case.
    events.clear();
    const std::wstring presentInUpperCase = L"\\\\?\\HID#VID_1209&PID_0049#1";
    // Both removals call deviceDisconnected with the path as sent, but only the first one, matched
    // without regard to case, takes a listed device away.
    send (DBT_DEVICEREMOVECOMPLETE, presentInUpperCase);
    send (DBT_DEVICEREMOVECOMPLETE, present); // not listed any more: no change
    EXPECT_EQ (events, (std::vector<std::string> { "-\\\\?\\HID#VID_1209&PID_0049#1", "-\\\\?\\hid#vid_1209&pid_0049#1" }));
    // Only the device that arrived by notification is left.
    EXPECT_EQ (manager->getDeviceIds(), juce::StringArray (ids[1]));

    // Plugged in again: a new device at the end with a larger counter.
    state.devices = { quillby (arriving.c_str(), L"Second"), quillby (present.c_str()) };
    // It comes back with a new id after the remaining one, its counter larger than before, so the
    // id differs from the one it had at the start.
    send (DBT_DEVICEARRIVAL, present);
    const auto again = manager->getDeviceIds();
    ASSERT_EQ (again.size(), 2);
    EXPECT_EQ (again[0], ids[1]);
    EXPECT_TRUE (again[1].startsWith ("Quillby,\\\\?\\hid#vid_1209&pid_0049#1,"));
    EXPECT_NE (again[1], ids[0]);
}

// The system's own functions: Wine lists its virtual HID devices, none of them ours.
TEST (WinHidTransportSystem, EnumeratesTheSystemsHidInterfacesWithoutFindingAQuillby)
{
    // Built without a function table, it goes to the system's own calls, and the test expects them
    // to list no matching device.
    corio::WinHidTransport transport;
    EXPECT_TRUE (transport.enumerate().empty());
}
} // namespace
