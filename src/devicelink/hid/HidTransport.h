#pragma once
// A source of devices: lists the matching devices present now and opens one by path.
// Called on the thread that refreshes the device list and on the engine's task thread.
#include <string>
#include <vector>

#include "HidConnection.h"
#include "HidDeviceCaps.h"

namespace corio
{
class HidTransport
{
public:
    virtual ~HidTransport() = default;

    /** The matching devices present now, in the transport's own order. */
    virtual std::vector<HidDeviceCaps> enumerate() = 0;

    /** Opens the device with that path; nullptr when it is not this transport's or fails. */
    virtual HidConnection::Ptr open (const std::string& devicePath) = 0;
};
} // namespace corio
