#pragma once
// Real devices on Windows: device-interface enumeration through SetupAPI, the HID
// attributes, strings and report capabilities through the HID class functions, overlapped
// reads and synchronous writes on the device path, plug and unplug from the device-change
// notifications of the HID interface class (DeviceChangeWindow). enumerate() runs on the
// thread that refreshes the device list, open() on the engine's task thread, the plug
// events on the thread that starts them. Windows only.
#include <memory>
#include <string>

#include "DeviceChangeWindow.h"
#include "HidTransport.h"
#include "WinHidFunctions.h"

namespace corio
{
class WinHidTransport : public HidTransport
{
public:
    explicit WinHidTransport (WinHidFunctions functions = WinHidFunctions::system());
    ~WinHidTransport() override;

    std::vector<HidDeviceCaps> enumerate() override;
    HidConnection::Ptr open (const std::string& devicePath) override;
    /** Paths differing only in case name the same interface. */
    bool samePath (const std::string& a, const std::string& b) const override;
    /** Opens the hidden notification window; false when it could not be registered. */
    bool startPlugEvents (HidPlugEvents& sink) override;
    void stopPlugEvents() override;

    /** The caps of the interface at that path; zeros and empty texts where unreadable. */
    HidDeviceCaps readCaps (const std::string& devicePath);

private:
    WinHidFunctions api;
    std::unique_ptr<DeviceChangeWindow> notifications;
};
} // namespace corio
