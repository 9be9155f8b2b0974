#pragma once
// Real devices on Windows: device-interface enumeration through SetupAPI, the HID
// attributes, strings and report capabilities through the HID class functions, overlapped
// reads and synchronous writes on the device path. enumerate() runs on the thread that
// refreshes the device list, open() on the engine's task thread. Windows only.
#include <string>

#include "HidTransport.h"
#include "WinHidFunctions.h"

namespace corio
{
class WinHidTransport : public HidTransport
{
public:
    explicit WinHidTransport (WinHidFunctions functions = WinHidFunctions::system());

    std::vector<HidDeviceCaps> enumerate() override;
    HidConnection::Ptr open (const std::string& devicePath) override;

    /** The caps of the interface at that path; zeros and empty texts where unreadable. */
    HidDeviceCaps readCaps (const std::string& devicePath);

private:
    WinHidFunctions api;
};
} // namespace corio
