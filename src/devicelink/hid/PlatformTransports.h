#pragma once
// The device sources of this platform, in listing order: real hardware first, then the
// simulated device when QUILLBY_VIRTUAL_DEVICE is set. One file per platform
// (PlatformTransports_linux.cpp: hidapi and a Unix socket; PlatformTransports_windows.cpp:
// SetupAPI/HID and a named pipe). Called when the HID manager is made.
#include <memory>
#include <vector>

#include "HidTransport.h"

namespace corio
{
std::vector<std::shared_ptr<HidTransport>> makePlatformTransports();
} // namespace corio
