/*
 * Makes a hidden, disabled window of its own class and registers it for device-interface
 * notifications filtered by the interface-class GUID. The window procedure finds the object
 * through the window's user data and passes WM_DEVICECHANGE to deviceChanged. deviceChanged checks
 * the broadcast and calls the handler with the arrival flag and the UTF-8 path. The destructor
 * undoes the registration, the window and the class in reverse order.
 */
#include "DeviceChangeWindow.h"

#include <dbt.h>

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cwchar>

namespace corio
{
DeviceChangeWindow::DeviceChangeWindow (const GUID& classGuid, Handler h) : interfaceClass (classGuid), handler (std::move (h))
{
    const HINSTANCE module = ::GetModuleHandleW (nullptr);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof (windowClass);
    windowClass.lpfnWndProc = &DeviceChangeWindow::procedure;
    windowClass.hInstance = module;
    windowClass.hCursor = ::LoadCursorW (nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH> (::GetStockObject (BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    // RegisterClassExW fails if a class of this name is already registered; then no window is made
    // and isListening() stays false.
    classRegistered = ::RegisterClassExW (&windowClass) != 0;
    if (! classRegistered)
        return;

    // this is the creation parameter that procedure stores at WM_NCCREATE.
    window = ::CreateWindowExW (0, kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_DISABLED, 0, 0, 10, 10, nullptr, nullptr,
                                module, this);
    if (window == nullptr)
        return;
    ::ShowWindow (window, SW_HIDE);

    DEV_BROADCAST_DEVICEINTERFACE_W filter {};
    filter.dbcc_size = sizeof (filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = interfaceClass;
    // A null result leaves isListening() false while the window still exists.
    notification = ::RegisterDeviceNotificationW (window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

DeviceChangeWindow::~DeviceChangeWindow()
{
    // A window can only be destroyed by the thread that made it.
    jassert (window == nullptr || ::GetWindowThreadProcessId (window, nullptr) == ::GetCurrentThreadId());
    if (notification != nullptr)
        ::UnregisterDeviceNotification (notification);
    if (window != nullptr)
        ::DestroyWindow (window);
    if (classRegistered)
        ::UnregisterClassW (kClassName, ::GetModuleHandleW (nullptr));
}

LRESULT CALLBACK DeviceChangeWindow::procedure (HWND hwnd, UINT message, WPARAM event, LPARAM data)
{
    // WM_NCCREATE comes before any device message, so the pointer is in place when notifications
    // start.
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*> (data);
        ::SetWindowLongPtrW (hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (create->lpCreateParams));
    }
    else if (message == WM_DEVICECHANGE)
    {
        // Messages sent before WM_NCCREATE find zero user data, so the null check is needed.
        if (const auto* self = reinterpret_cast<const DeviceChangeWindow*> (::GetWindowLongPtrW (hwnd, GWLP_USERDATA)))
            self->deviceChanged (event, data);
    }
    // Every message, the device ones included, also goes to the default procedure.
    return ::DefWindowProcW (hwnd, message, event, data);
}

void DeviceChangeWindow::deviceChanged (WPARAM event, LPARAM data) const
{
    // Other device events, such as query-remove, are ignored.
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || data == 0)
        return;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*> (data);
    constexpr auto nameOffset = offsetof (DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // The size check makes sure the class GUID field lies inside the broadcast before it is read.
    if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || header->dbch_size < nameOffset)
        return;
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*> (data);
    if (! IsEqualGUID (broadcast->dbcc_classguid, interfaceClass))
        return;

    // The name ends at its terminator, and never beyond the size the broadcast declares.
    const auto maxChars = (header->dbch_size - nameOffset) / sizeof (wchar_t);
    const auto length = ::wcsnlen (broadcast->dbcc_name, maxChars);
    // juce converts the wide name to a UTF-8 std::string.
    handler (event == DBT_DEVICEARRIVAL, juce::String (broadcast->dbcc_name, length).toStdString());
}
} // namespace corio
