#pragma once
// One open channel to a device, shared by its reader (one thread) and its writer
// (callers serialised by the transfer engine). Implementations: hidapi, virtual socket.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace corio
{
class HidConnection
{
public:
    virtual ~HidConnection() = default;

    enum class ReadOutcome
    {
        report,  ///< one input report was read
        timeout, ///< nothing arrived within the time limit (or the read was cancelled)
        error    ///< the read failed; the reader retries later
    };

    /** Reads one input report into report[0 .. length): byte 0 is the report ID
        (always 0), the packet follows; missing bytes are zero. */
    virtual ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) = 0;

    /** Writes one whole output report, report ID first. Returns the bytes written, or -1. */
    virtual int writeReport (const std::uint8_t* report, std::size_t length) = 0;

    /** The system error code of the last failed write. */
    virtual int lastErrorCode() const = 0;

    /** Makes a pending or the next readReport return at once; used when the reader stops. */
    virtual void cancelRead() {}

    using Ptr = std::shared_ptr<HidConnection>;
};
} // namespace corio
