/*
 * Sends one whole output report through the device's connection on the caller's thread. It refuses
 * a missing connection, a wrong-sized report, a failed write and a short write; all but the first
 * also print a debugger message.
 */
#include "HidDeviceWrite.h"

#include "infra/Log.h"

namespace corio
{
HidDeviceWrite::HidDeviceWrite (const HidDeviceCaps& c, HidConnection::Ptr conn) : caps (c), connection (std::move (conn)) {}

bool HidDeviceWrite::write (const std::uint8_t* bytes, std::size_t count)
{
    if (connection == nullptr)
        return false;

    // Only whole reports go out: with a 65-byte output report, a 64-byte buffer is refused before
    // any I/O.
    if (count != caps.outputReportByteLength)
    {
        infra::debugFormatted ("Err(Capability output size) : size = %d / capability output size = %d",
                               static_cast<int> (count), static_cast<int> (caps.outputReportByteLength));
        return false;
    }

    const int written = connection->writeReport (bytes, count);
    if (written < 0)
    {
        infra::debugFormatted ("Err(WriteFile):GetLastError() = %d", connection->lastErrorCode());
        return false;
    }
    if (static_cast<std::size_t> (written) < count)
    {
        infra::debugFormatted ("Err(WriteFile) : bytesWritten = %d / writeSize = %d", written, static_cast<int> (count));
        return false;
    }
    return true;
}
} // namespace corio
