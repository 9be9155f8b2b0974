#pragma once
// One device whose input reports come from the fuzzer: the engine opens it through the
// HID manager like real hardware, its reader thread reads the queued packets, and the
// engine's answers are only counted (or refused, to try the write failures).
//
// Threads: the fuzzer's thread queues packets and waits; the device's reader thread
// reads; the engine's transfer threads write.
#include "devicelink/hid/HidDeviceIdentity.h"
#include "devicelink/hid/HidTransport.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace fuzzsupport
{
class FuzzConnection : public corio::HidConnection
{
public:
    /** An unanswered packet is followed by the next one after this long; an answered one at once. */
    static constexpr auto kUnansweredGap = std::chrono::milliseconds (1);

    void queue (std::vector<std::vector<std::uint8_t>> packets)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (auto& p : packets)
                pending.push_back (std::move (p));
            routed = pending.empty();
        }
        changed.notify_all();
    }

    /** Waits until every queued packet was read and handed on by the reader. */
    void waitUntilRouted()
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [this] { return routed || cancelled; });
    }

    void setWritesFail (bool fail)
    {
        const std::lock_guard<std::mutex> guard (lock);
        writesFail = fail;
    }

    ReadOutcome readReport (std::uint8_t* report, std::size_t length, int timeoutMs) override
    {
        std::unique_lock<std::mutex> guard (lock);
        // Entering the next read means the reader has routed the packet it read before.
        if (pending.empty() && ! routed)
        {
            routed = true;
            changed.notify_all();
        }
        if (! changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return ! pending.empty() || cancelled; })
            || cancelled)
            return ReadOutcome::timeout;

        // Give the engine the chance to answer the previous packet first, as a device would.
        const auto answersBefore = writes;
        changed.wait_for (guard, kUnansweredGap, [this, answersBefore] { return writes != answersBefore || cancelled; });
        if (cancelled || pending.empty())
            return ReadOutcome::timeout;

        const auto packet = std::move (pending.front());
        pending.pop_front();
        std::memset (report, 0, length);
        std::memcpy (report + 1, packet.data(), std::min (packet.size(), length - 1));
        return ReadOutcome::report;
    }

    int writeReport (const std::uint8_t*, std::size_t length) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            ++writes;
            if (writesFail)
                return -1;
        }
        changed.notify_all();
        return static_cast<int> (length);
    }

    int lastErrorCode() const override { return 5; }

    void cancelRead() override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            cancelled = true;
        }
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> pending;
    bool routed = true;
    bool cancelled = false;
    bool writesFail = false;
    unsigned writes = 0;
};

class FuzzDeviceTransport : public corio::HidTransport
{
public:
    static constexpr const char* kPath = "fuzz:device";

    explicit FuzzDeviceTransport (std::shared_ptr<FuzzConnection> c) : connection (std::move (c)) {}

    std::vector<corio::HidDeviceCaps> enumerate() override
    {
        corio::HidDeviceCaps caps;
        caps.devicePath = kPath;
        caps.vendorId = corio::kVendorId;
        caps.productId = corio::kProductId;
        caps.product = "Quillby";
        caps.inputReportByteLength = static_cast<std::uint16_t> (corio::kReportByteLength);
        caps.outputReportByteLength = static_cast<std::uint16_t> (corio::kReportByteLength);
        return { caps };
    }

    corio::HidConnection::Ptr open (const std::string& devicePath) override
    {
        return devicePath == kPath ? connection : nullptr;
    }

private:
    std::shared_ptr<FuzzConnection> connection;
};
} // namespace fuzzsupport
