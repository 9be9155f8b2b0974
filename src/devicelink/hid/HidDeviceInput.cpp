/*
 * Forwards each HidInput call to the shared HidDevice. On close and on destruction it detaches
 * from the device before closing its channels, so no packet reaches it afterwards. Report lengths
 * and device info come from the caps the transport recorded.
 */
#include "HidDeviceInput.h"

#include "HidReportTrace.h"

namespace corio
{
HidDeviceInput::HidDeviceInput (HidDevice::Ptr d)
    : deviceId (d->getDeviceId()), device (std::move (d))
{
}

HidDeviceInput::~HidDeviceInput()
{
    // Detaching first, under the device lock, stops delivery before the channels close.
    device->setInput (nullptr, nullptr);
    device->closeChannels();
    // Drops this input's reference; the device is destroyed here if no other holder remains.
    device = nullptr;
}

bool HidDeviceInput::write (const std::uint8_t* bytes, std::size_t count)
{
    traceReport ("Write:", bytes, count);
    return device->write (bytes, count);
}

void HidDeviceInput::open()
{
    device->openChannels();
}

void HidDeviceInput::close()
{
    device->setInput (nullptr, nullptr);
    device->closeChannels();
}

std::uint16_t HidDeviceInput::getInputReportLength() const
{
    return device->getCaps().inputReportByteLength;
}

std::uint16_t HidDeviceInput::getOutputReportLength() const
{
    return device->getCaps().outputReportByteLength;
}

void HidDeviceInput::getDeviceInfo (HidDeviceInfo& info) const
{
    const auto& caps = device->getCaps();
    info.vendorId = caps.vendorId;
    info.productId = caps.productId;
    info.versionNumber = caps.versionNumber;
    info.manufacturer = juce::String (caps.manufacturer);
    info.product = juce::String (caps.product);
    info.deviceId = deviceId;
}
} // namespace corio
