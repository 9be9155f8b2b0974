#include "HidSequenceRequestor.h"

#include "RequestCodes.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "infra/Log.h"
#include "infra/TaskDrivenThread.h"

namespace
{
    bool sendThroughEngine (std::uint8_t dataType, const juce::MemoryBlock& bytes)
    {
        if (auto* engine = HidDeviceManager::getInstanceWithoutCreating())
            return engine->send (dataType, bytes);
        return false;
    }
} // namespace

HidSequenceRequestor::HidSequenceRequestor (Sender s)
    : juce::Thread ("HidSequenceRequestor"), sender (s ? std::move (s) : Sender (&sendThroughEngine))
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

void HidSequenceRequestor::setReservation (std::uint8_t dataType, const juce::MemoryBlock& data, int newPriority)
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
    infra::debugFormatted ("setReq dataType => 0x%02x", dataType);
}

void HidSequenceRequestor::clearReservation()
{
    const juce::ScopedLock sl (lock);
    reservedDataType = datatype::kNone;
    reservedData.reset();
    reservedPriority = 0;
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

void HidSequenceRequestor::setCurrentDataType (std::uint8_t dataType)
{
    const juce::ScopedLock sl (lock);
    currentDataType = dataType;
}

void HidSequenceRequestor::endCurrent()
{
    setCurrentDataType (datatype::kNone);
    notify();
}

void HidSequenceRequestor::sendDirect (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    juce::Thread::sleep (kPaceMs);
    sender (dataType, bytes);
    infra::debugText (timePrefix() + juce::String::formatted ("sendReqStart dataType => 0x%02x", dataType));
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
                    reservedDataType = datatype::kNone;
                    reservedData.reset();
                    reservedPriority = 0;
                }
            }
            if (dataType != datatype::kNone)
            {
                sender (dataType, data);
                sendActionMessage (kSendRequestMessage);
                infra::debugText (timePrefix() + juce::String::formatted ("sendReqStart dataType => 0x%02x", dataType));
            }
        }
        wait (kPaceMs);
    }
}
