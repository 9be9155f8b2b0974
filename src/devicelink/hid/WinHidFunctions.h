#pragma once
// The SetupAPI, HID class and file functions the Windows HID transport calls, gathered in
// a table so that tests can put stand-in devices behind them (as HidApiFunctions does for
// hidapi). Windows only.
#include <windows.h>
#include <setupapi.h>

// MinGW's HID headers do not declare their functions extern "C" for C++.
extern "C"
{
#include <hidsdi.h>
#include <hidpi.h>
}

namespace corio
{
struct WinHidFunctions
{
    void (*getHidGuid) (GUID* guid) = nullptr;
    HDEVINFO (*getClassDevs) (const GUID* guid, PCWSTR enumerator, HWND parent, DWORD flags) = nullptr;
    BOOL (*enumInterfaces) (HDEVINFO set, PSP_DEVINFO_DATA info, const GUID* guid, DWORD index,
                            PSP_DEVICE_INTERFACE_DATA data) = nullptr;
    BOOL (*getInterfaceDetail) (HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                                DWORD detailSize, PDWORD requiredSize, PSP_DEVINFO_DATA info) = nullptr;
    BOOL (*destroyInfoList) (HDEVINFO set) = nullptr;

    HANDLE (*createFile) (LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE templateFile) = nullptr;
    BOOL (*closeHandle) (HANDLE handle) = nullptr;

    BOOLEAN (*getAttributes) (HANDLE device, PHIDD_ATTRIBUTES attributes) = nullptr;
    BOOLEAN (*getManufacturerString) (HANDLE device, PVOID buffer, ULONG bufferBytes) = nullptr;
    BOOLEAN (*getProductString) (HANDLE device, PVOID buffer, ULONG bufferBytes) = nullptr;
    BOOLEAN (*getPreparsedData) (HANDLE device, PHIDP_PREPARSED_DATA* data) = nullptr;
    BOOLEAN (*freePreparsedData) (PHIDP_PREPARSED_DATA data) = nullptr;
    NTSTATUS (*getCaps) (PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) = nullptr;

    /** The system's own functions. */
    static WinHidFunctions system();
};
} // namespace corio
