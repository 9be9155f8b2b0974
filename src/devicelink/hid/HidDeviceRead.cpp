#include "HidDeviceRead.h"

#include <cstring>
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

    std::vector<std::uint8_t> buffers[2] = { std::vector<std::uint8_t> (length, 0),
                                             std::vector<std::uint8_t> (length, 0) };
    int currentIndex = 0;

    for (;;)
    {
        if (stopFlag.load())
            return;

        auto& current = buffers[currentIndex];
        auto& previous = buffers[1 - currentIndex];
        std::fill (current.begin(), current.end(), 0);

        const auto outcome = connection->readReport (current.data(), length, kReadSliceMs);
        if (outcome == HidConnection::ReadOutcome::error)
        {
            // Errors are retried once a second without a limit; the stop flag ends the pause.
            stopEvent.wait (kRetryPauseMs);
            continue;
        }
        if (outcome == HidConnection::ReadOutcome::timeout || stopFlag.load())
            continue;

        // A report identical to the one before it is not delivered.
        if (std::memcmp (current.data(), previous.data(), length) != 0)
            callback.onReadData (current.data() + 1, length - 1);

        currentIndex = 1 - currentIndex;
    }
}
} // namespace corio
