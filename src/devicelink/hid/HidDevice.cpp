/*
 * Ties one listed device to its channels. openChannels opens a connection through the transport
 * and builds the reader and writer on it. closeChannels takes them out under channelLock and
 * destroys the reader outside that lock. The reader calls onReadData, which passes each packet,
 * under the device lock, to whatever input is attached, so a setInput(nullptr) from another thread
 * cannot overlap a delivery.
 */
#include "HidDevice.h"

#include "HidDeviceRead.h"
#include "HidDeviceWrite.h"
#include "HidInputCallback.h"
#include "HidReportTrace.h"

#include <atomic>

namespace corio
{
namespace
{
    juce::String makeDeviceId (const HidDeviceCaps& caps)
    {
        // A process-wide atomic counter gives two devices with the same path distinct ids; the
        // third device made ends in ",3".
        static std::atomic<int> counter { 0 };
        const int n = ++counter;
        return juce::String (caps.product) + "," + juce::String (caps.devicePath) + "," + juce::String (n);
    }
} // namespace

HidDevice::HidDevice (const HidDeviceCaps& c, std::shared_ptr<HidTransport> t)
    : caps (c), deviceId (makeDeviceId (c)), transport (std::move (t))
{
}

HidDevice::~HidDevice()
{
    closeChannels();
}

void HidDevice::setInput (HidInputCallback* callback, HidInput* newInput)
{
    const juce::ScopedLock sl (lock);
    inputCallback = callback;
    input = newInput;
}

void HidDevice::openChannels()
{
    const juce::ScopedLock sl (channelLock);
    if (reader != nullptr)
        return;
    // The connection is null when there is no transport or the open fails; the reader and writer
    // are built with it anyway.
    auto connection = transport != nullptr ? transport->open (caps.devicePath) : nullptr;
    reader = std::make_unique<HidDeviceRead> (caps, *this, connection);
    writer = std::make_unique<HidDeviceWrite> (caps, connection);
}

void HidDevice::closeChannels()
{
    std::unique_ptr<HidDeviceRead> oldReader;
    std::unique_ptr<HidDeviceWrite> oldWriter;
    {
        const juce::ScopedLock sl (channelLock);
        oldReader = std::move (reader);
        oldWriter = std::move (writer);
    }
    // The reader thread is joined here, outside every lock it might wait for.
    oldReader.reset();
}

bool HidDevice::write (const std::uint8_t* bytes, std::size_t count)
{
    // Holding channelLock keeps closeChannels from deleting the writer during a write.
    const juce::ScopedLock sl (channelLock);
    return writer != nullptr && writer->write (bytes, count);
}

void HidDevice::onReadData (const std::uint8_t* bytes, std::size_t count)
{
    // Traced before the lock, so tracing never holds up setInput.
    traceReport ("Read:", bytes, count);
    const juce::ScopedLock sl (lock);
    if (inputCallback != nullptr)
        inputCallback->onHidInputData (input, bytes, count);
}
} // namespace corio
