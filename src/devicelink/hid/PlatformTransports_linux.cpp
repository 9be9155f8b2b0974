/*
 * On Linux the hidapi transport always comes first; the simulated-device transport is appended
 * only when fromEnvironment yields one.
 */
#include "PlatformTransports.h"

#include "HidApiTransport.h"
#include "VirtualDeviceTransport.h"

namespace corio
{
std::vector<std::shared_ptr<HidTransport>> makePlatformTransports()
{
    std::vector<std::shared_ptr<HidTransport>> list;
    list.push_back (std::make_shared<HidApiTransport>());
    if (auto virtualDevice = VirtualDeviceTransport::fromEnvironment())
        list.push_back (std::move (virtualDevice));
    return list;
}
} // namespace corio
