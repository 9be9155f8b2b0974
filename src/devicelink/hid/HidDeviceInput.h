#pragma once
// The HidInput of this platform: a handle on one HidDevice whatever its transport.
// See HidInput.h for the threads.
#include "HidDevice.h"
#include "HidInput.h"
#include "HidInputCallback.h"

namespace corio
{
class HidDeviceInput : public HidInput
{
public:
    /** The device delivers its packets to the callback it was given with setInput. */
    explicit HidDeviceInput (HidDevice::Ptr device);
    /** Detaches from the device under its lock, then releases the device's channels. */
    ~HidDeviceInput() override;

    bool write (const std::uint8_t* bytes, std::size_t count) override;
    void open() override;
    /** Stops the device's reader and closes it; no packet reaches this input afterwards. */
    void close() override;
    std::uint16_t getInputReportLength() const override;
    std::uint16_t getOutputReportLength() const override;
    void getDeviceInfo (HidDeviceInfo& info) const override;

    const juce::String& getDeviceId() const noexcept { return deviceId; }

private:
    const juce::String deviceId;
    HidDevice::Ptr device;
};
} // namespace corio
