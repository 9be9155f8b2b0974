/*
 * On Windows the SetupAPI/HID transport always comes first; the simulated-device transport follows
 * only when fromEnvironment returns one.
 */
#include "PlatformTransports.h"

#include "VirtualDeviceTransport.h"
#include "WinHidTransport.h"

namespace corio
{
std::vector<std::shared_ptr<HidTransport>> makePlatformTransports()
{
    std::vector<std::shared_ptr<HidTransport>> list;
    list.push_back (std::make_shared<WinHidTransport>());
    if (auto virtualDevice = VirtualDeviceTransport::fromEnvironment())
        list.push_back (std::move (virtualDevice));
    return list;
}
} // namespace corio
