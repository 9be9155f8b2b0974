#include "HidSequenceRequestor.h"

#include "RequestCodes.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "infra/Log.h"
#include "infra/TaskDrivenThread.h"

#include <thread>

namespace
{
    bool sendThroughEngine (std::uint8_t dataType, const juce::MemoryBlock& bytes)
    {
        if (auto* engine = HidDeviceManager::getInstanceWithoutCreating())
            return engine->send (dataType, bytes);
        return false;
    }

    // Without an open device the engine refuses every block: trying again cannot help.
    bool engineMayTakeLater()
    {
        auto* engine = HidDeviceManager::getInstanceWithoutCreating();
        return engine != nullptr && engine->hasOpenDevice();
    }
} // namespace

HidSequenceRequestor::HidSequenceRequestor (Sender s, BecameCurrent onBecameCurrent)
    : juce::Thread ("HidSequenceRequestor"),
      refusalMayPass (s ? std::function<bool()> ([] { return true; }) : std::function<bool()> (&engineMayTakeLater)),
      sender (s ? std::move (s) : Sender (&sendThroughEngine)),
      becameCurrent (std::move (onBecameCurrent))
{
}

HidSequenceRequestor::~HidSequenceRequestor()
{
    signalThreadShouldExit();
    notify();
    if (! waitForThreadToExit (3000))
        stopThread (1000);
}

juce::String HidSequenceRequestor::timePrefix()
{
    const auto now = juce::Time::getCurrentTime();
    return now.formatted ("[%H:%M:%S") + juce::String::formatted (".%03d] ", now.getMilliseconds());
}

void HidSequenceRequestor::setReservation (std::uint8_t dataType, const juce::MemoryBlock& data, int newPriority, int tag)
{
    const juce::ScopedLock sl (lock);
    if (reservedDataType != datatype::kNone && reservedPriority >= newPriority)
        return;
    reservedDataType = dataType;
    // The framework's block assignment copies even an empty block from a null pointer.
    if (data.isEmpty())
        reservedData.reset();
    else
        reservedData = data;
    reservedPriority = infra::clampThreadPriority (newPriority, "HidSequenceRequestor::setReservation");
    reservedTag = tag;
    infra::debugFormatted ("setReq dataType => 0x%02x", dataType);
    // Woken now, the thread's pause starts with the reservation, not at its next poll: a
    // reservation made right after the previous request ended (the export of block 0 after
    // the query) would otherwise wait for up to a whole poll more.
    notify();
}

void HidSequenceRequestor::clearReservation()
{
    const juce::ScopedLock sl (lock);
    reservedDataType = datatype::kNone;
    reservedData.reset();
    reservedPriority = 0;
    reservedTag = 0;
}

std::uint8_t HidSequenceRequestor::withdrawReservation (const std::function<bool (std::uint8_t)>& matches)
{
    const juce::ScopedLock sl (lock);
    if (reservedDataType == datatype::kNone || ! matches (reservedDataType))
        return datatype::kNone;
    const auto withdrawn = reservedDataType;
    reservedDataType = datatype::kNone;
    reservedData.reset();
    reservedPriority = 0;
    reservedTag = 0;
    return withdrawn;
}

std::uint8_t HidSequenceRequestor::getReservedDataType() const
{
    const juce::ScopedLock sl (lock);
    return reservedDataType;
}

juce::MemoryBlock HidSequenceRequestor::getReservedData() const
{
    const juce::ScopedLock sl (lock);
    return reservedData;
}

int HidSequenceRequestor::getReservedPriority() const
{
    const juce::ScopedLock sl (lock);
    return reservedPriority;
}

std::uint8_t HidSequenceRequestor::getCurrentDataType() const
{
    const juce::ScopedLock sl (lock);
    return currentDataType;
}

int HidSequenceRequestor::getCurrentTag() const
{
    const juce::ScopedLock sl (lock);
    return currentTag;
}

void HidSequenceRequestor::setCurrentDataType (std::uint8_t dataType)
{
    const juce::ScopedLock sl (lock);
    currentDataType = dataType;
    currentTag = 0;
}

void HidSequenceRequestor::endCurrent()
{
    setCurrentDataType (datatype::kNone);
    notify();
}

HidSequenceRequestor::HandOver HidSequenceRequestor::sendPaced (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // The pace counts from the previous hand-over, not from the answer that asks for the
    // next block: the handshake of the previous block and its answer take place within
    // the pause instead of adding to it. It counts from the end of that hand-over, so
    // that two hand-overs never begin closer together than the pace.
    const std::lock_guard<std::mutex> guard (paceLock);
    const auto due = lastSend + std::chrono::milliseconds (kPaceMs);
    // sleep_until may wake a little early where the system timer is coarse (Windows):
    // the pace is a minimum, so sleep again until it has really passed.
    while (Clock::now() < due)
        std::this_thread::sleep_until (due);
    const auto handed = handOver (dataType, bytes);
    lastSend = Clock::now();
    return handed;
}

bool HidSequenceRequestor::sendDirect (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    return sendPaced (dataType, bytes) == HandOver::taken;
}

HidSequenceRequestor::HandOver HidSequenceRequestor::sendFollowUp (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    return sendPaced (dataType, bytes);
}

HidSequenceRequestor::HandOver HidSequenceRequestor::handOver (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // The device may answer, and so ask for the next block, before the engine's send thread
    // has taken its own verdict and gone idle; the engine refuses the block meanwhile. Tried
    // again for a while instead of being lost, which would leave both sides waiting.
    const auto giveUpAt = Clock::now() + std::chrono::milliseconds (kRefusedRetryMs);
    while (! sender (dataType, bytes))
    {
        // Read once: a device plugged in again meanwhile must not hide why this block failed.
        const bool deviceOpen = refusalMayPass();
        if (threadShouldExit() || Clock::now() >= giveUpAt || ! deviceOpen)
        {
            infra::debugText (timePrefix() + juce::String::formatted ("sendReqRefused dataType => 0x%02x", dataType));
            return deviceOpen ? HandOver::refused : HandOver::noDevice;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (kRefusedRetryStepMs));
    }
    infra::debugText (timePrefix() + juce::String::formatted ("sendReqStart dataType => 0x%02x", dataType));
    return HandOver::taken;
}

void HidSequenceRequestor::run()
{
    while (! threadShouldExit())
    {
        bool due = false;
        {
            const juce::ScopedLock sl (lock);
            due = currentDataType == datatype::kNone && reservedDataType != datatype::kNone;
        }
        if (due)
        {
            juce::Thread::sleep (kPaceMs);
            if (threadShouldExit())
                return;

            std::uint8_t dataType = datatype::kNone;
            juce::MemoryBlock data;
            {
                const juce::ScopedLock sl (lock);
                // The reservation may have been cleared or replaced during the pause.
                if (currentDataType == datatype::kNone && reservedDataType != datatype::kNone)
                {
                    dataType = reservedDataType;
                    data = std::move (reservedData);
                    // Current before the send: a fast answer must find its request current.
                    currentDataType = dataType;
                    currentTag = reservedTag;
                    reservedDataType = datatype::kNone;
                    reservedData.reset();
                    reservedPriority = 0;
                    reservedTag = 0;
                }
            }
            if (dataType != datatype::kNone)
            {
                // Before the send: whatever the request's answer sets must not be undone
                // by its own start.
                if (becameCurrent)
                    becameCurrent (dataType);
                sendPaced (dataType, data); // the pause above has mostly passed the pace already
                sendActionMessage (kSendRequestMessage);
            }
        }
        wait (kPaceMs);
    }
}
