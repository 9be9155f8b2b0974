#pragma once
// The hidden window that receives the operating system's device-change notifications for
// one device-interface class, and reports each arrival and completed removal of an
// interface of that class with its device path. Windows only. Make and delete it on one
// thread; that thread must run a message loop (the message thread in the program), and
// the reports arrive on it.
#include <windows.h>

#include <functional>
#include <string>

namespace corio
{
class DeviceChangeWindow
{
public:
    static constexpr const wchar_t* kClassName = L"HIDCOM";
    static constexpr const wchar_t* kTitle = L"HIDComunication";

    /** arrived: true for an arrival, false for a completed removal; the path is UTF-8. */
    using Handler = std::function<void (bool arrived, const std::string& devicePath)>;

    DeviceChangeWindow (const GUID& interfaceClass, Handler handler);
    ~DeviceChangeWindow();

    DeviceChangeWindow (const DeviceChangeWindow&) = delete;
    DeviceChangeWindow& operator= (const DeviceChangeWindow&) = delete;

    /** False when the window or its notification registration could not be made. */
    bool isListening() const noexcept { return notification != nullptr; }

private:
    static LRESULT CALLBACK procedure (HWND window, UINT message, WPARAM event, LPARAM data);
    void deviceChanged (WPARAM event, LPARAM data) const;

    const GUID interfaceClass;
    const Handler handler;
    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;
    bool classRegistered = false;
};
} // namespace corio
