#pragma once
// Real devices through hidapi (hidraw backend). enumerate() runs on the thread that
// refreshes the device list, open() on the engine's task thread.
#include "HidApiFunctions.h"
#include "HidTransport.h"

namespace corio
{
class HidApiTransport : public HidTransport
{
public:
    explicit HidApiTransport (HidApiFunctions functions = HidApiFunctions::system());

    std::vector<HidDeviceCaps> enumerate() override;
    HidConnection::Ptr open (const std::string& devicePath) override;

private:
    HidApiFunctions api;
};
} // namespace corio
