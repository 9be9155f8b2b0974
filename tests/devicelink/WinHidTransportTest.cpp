// The Windows HID transport against a stand-in of SetupAPI and the HID class functions:
// which interfaces it lists, what it reads from them, and that it releases what it opened.
#include <gtest/gtest.h>

#include "devicelink/hid/HidDeviceIdentity.h"
#include "devicelink/hid/WinHidTransport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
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
    bool opens = true;
    bool attributesReadable = true;
    bool detailReadable = true;
};

// The functions are plain function pointers, so the stand-in's state is process-wide;
// each test sets it up afresh through the fixture.
struct StandInState
{
    std::vector<StandInDevice> devices;
    int openHandles = 0;
    int openSets = 0;
    int preparsedOut = 0;
};
StandInState state;

HDEVINFO const kSet = reinterpret_cast<HDEVINFO> (static_cast<std::uintptr_t> (0x5e7));
const GUID kHidGuid = { 0x4D1E55B2, 0xF16F, 0x11CF, { 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };

const StandInDevice* deviceOf (HANDLE h)
{
    const auto index = reinterpret_cast<std::uintptr_t> (h) - 1;
    return index < state.devices.size() ? &state.devices[index] : nullptr;
}

BOOLEAN copyString (const std::wstring& text, PVOID buffer, ULONG bytes)
{
    if (text.empty() || (text.size() + 1) * sizeof (wchar_t) > bytes)
        return FALSE;
    std::memcpy (buffer, text.c_str(), (text.size() + 1) * sizeof (wchar_t));
    return TRUE;
}

corio::WinHidFunctions standIn()
{
    corio::WinHidFunctions f;
    f.getHidGuid = [] (GUID* guid) { *guid = kHidGuid; };
    f.getClassDevs = [] (const GUID* guid, PCWSTR, HWND, DWORD flags) -> HDEVINFO {
        if (! IsEqualGUID (*guid, kHidGuid) || (flags & (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
            return INVALID_HANDLE_VALUE;
        ++state.openSets;
        return kSet;
    };
    f.enumInterfaces = [] (HDEVINFO set, PSP_DEVINFO_DATA, const GUID*, DWORD index, PSP_DEVICE_INTERFACE_DATA data) -> BOOL {
        if (set != kSet || index >= state.devices.size() || data->cbSize != sizeof (SP_DEVICE_INTERFACE_DATA))
            return FALSE;
        data->Reserved = index;
        return TRUE;
    };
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
    f.createFile = [] (LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) -> HANDLE {
        for (std::size_t i = 0; i < state.devices.size(); ++i)
            if (state.devices[i].path == path && state.devices[i].opens)
            {
                ++state.openHandles;
                return reinterpret_cast<HANDLE> (i + 1);
            }
        return INVALID_HANDLE_VALUE;
    };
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
    EXPECT_EQ (transport.readCaps (listed[1].devicePath).vendorId, corio::kVendorId);
}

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
    const auto caps = transport.readCaps ("\\\\?\\hid#vid_1209&pid_0049#1");
    EXPECT_EQ (caps.devicePath, "\\\\?\\hid#vid_1209&pid_0049#1");
    EXPECT_EQ (caps.vendorId, 0);
    EXPECT_EQ (caps.productId, 0);
    EXPECT_EQ (caps.product, "");
    EXPECT_EQ (caps.inputReportByteLength, 0);
    EXPECT_EQ (transport.open ("\\\\?\\hid#vid_1209&pid_0049#1"), nullptr);
}

// The system's own functions: Wine lists its virtual HID devices, none of them ours.
TEST (WinHidTransportSystem, EnumeratesTheSystemsHidInterfacesWithoutFindingAQuillby)
{
    corio::WinHidTransport transport;
    EXPECT_TRUE (transport.enumerate().empty());
}
} // namespace
