#pragma once
// On Windows the simulated device listens on a named pipe. QUILLBY_VIRTUAL_DEVICE may
// give the pipe's full name ("\\.\pipe\quillby-sim") or only its last part
// ("quillby-sim"); both sides turn it into the full name the same way. Any thread.
#include <string>

namespace hidpacket
{
inline std::string virtualDevicePipeName (const std::string& address)
{
    static const std::string prefix = "\\\\.\\pipe\\";
    if (address.compare (0, prefix.size(), prefix) == 0)
        return address;
    return prefix + address;
}
} // namespace hidpacket
