#pragma once
// One present device interface. Shared (reference counted) by HidManager's list and
// by every HidInput opened on it. Its reader thread delivers packets through
// onReadData to the attached input callback under the device lock, so an input that
// has detached itself never receives another packet.
#include <juce_core/juce_core.h>

#include <memory>

#include "HidDeviceCaps.h"
#include "HidDeviceReadCallback.h"
#include "HidTransport.h"

namespace corio
{
class HidDeviceRead;
class HidDeviceWrite;
class HidInput;
class HidInputCallback;

class HidDevice : public juce::ReferenceCountedObject, public HidDeviceReadCallback
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<HidDevice>;

    /** The transport is the one that listed the device; it opens it later. */
    HidDevice (const HidDeviceCaps& caps, std::shared_ptr<HidTransport> transport);
    ~HidDevice() override;

    const HidDeviceCaps& getCaps() const noexcept { return caps; }
    /** product + "," + devicePath + "," + N, N counting every HidDevice made in this process. */
    const juce::String& getDeviceId() const noexcept { return deviceId; }
    /** The transport that listed the device; nullptr when none did. */
    HidTransport* getTransport() const noexcept { return transport.get(); }

    /** Attaches (or with nullptrs detaches) the receiver of this device's packets. */
    void setInput (HidInputCallback* callback, HidInput* input);

    /** Opens the device and starts its reader; does nothing when already open. */
    void openChannels();
    /** Stops the reader and closes the device. Waits for the reader thread. */
    void closeChannels();

    /** Writes one whole output report; false when not open or the write fails. */
    bool write (const std::uint8_t* bytes, std::size_t count);

    void onReadData (const std::uint8_t* bytes, std::size_t count) override;

private:
    const HidDeviceCaps caps;
    const juce::String deviceId;
    std::shared_ptr<HidTransport> transport;

    juce::CriticalSection lock; // guards the input callback and input
    HidInputCallback* inputCallback = nullptr;
    HidInput* input = nullptr;

    juce::CriticalSection channelLock; // guards reader and writer
    std::unique_ptr<HidDeviceRead> reader;
    std::unique_ptr<HidDeviceWrite> writer;
};
} // namespace corio
