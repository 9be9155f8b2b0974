#include "HidDeviceRead.h"

#include <vector>

namespace corio
{
HidDeviceRead::HidDeviceRead (const HidDeviceCaps& c, HidDeviceReadCallback& cb, HidConnection::Ptr conn)
    : juce::Thread ("HidDeviceRead"), caps (c), callback (cb), connection (std::move (conn))
{
    startThread (juce::Thread::Priority::highest);
}

HidDeviceRead::~HidDeviceRead()
{
    stopFlag = true;
    stopEvent.signal();
    if (connection != nullptr)
        connection->cancelRead();
    // No time limit: the thread ends within one read slice.
    waitForThreadToExit (-1);
}

void HidDeviceRead::run()
{
    const auto length = static_cast<std::size_t> (caps.inputReportByteLength);
    if (connection == nullptr || length < 2)
        return;

    // Every report read is delivered, a repeat of the one before it included: the device
    // answers two requests of the same kind with the same acknowledgement, and when it
    // fell silent in between, nothing else arrives between the two.
    std::vector<std::uint8_t> report (length, 0);
    for (;;)
    {
        if (stopFlag.load())
            return;

        std::fill (report.begin(), report.end(), 0);
        const auto outcome = connection->readReport (report.data(), length, kReadSliceMs);
        if (outcome == HidConnection::ReadOutcome::error)
        {
            // Errors are retried once a second without a limit; the stop flag ends the pause.
            stopEvent.wait (kRetryPauseMs);
            continue;
        }
        if (outcome == HidConnection::ReadOutcome::timeout || stopFlag.load())
            continue;

        callback.onReadData (report.data() + 1, length - 1);
    }
}
} // namespace corio
