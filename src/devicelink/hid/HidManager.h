#pragma once
// The list of matching devices present now, kept up to date by listing the
// transports (hidapi, and the simulated device when QUILLBY_VIRTUAL_DEVICE is set)
// whenever device ids are asked for; differences become deviceConnected and
// deviceDisconnected calls on every registered connect callback, on the asking thread.
// Every list access takes the manager's lock; lookups may come from any thread.
#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "HidDevice.h"
#include "HidDeviceConnectCallback.h"
#include "HidInput.h"
#include "HidInputCallback.h"
#include "HidTransport.h"

namespace corio
{
class HidManager : public HidDeviceConnectCallback
{
public:
    static HidManager* getInstance();
    static void deleteInstance();

    using TransportList = std::vector<std::shared_ptr<HidTransport>>;
    using TransportFactory = std::function<TransportList()>;
    /** Tests put their own transports behind the next manager; an empty function restores
        the normal ones (hidapi, plus the virtual socket when its variable is set). */
    static void setTransportFactoryForTesting (TransportFactory factory);

    /** Refreshes the list, then the deviceId of every listed device, in list order. */
    juce::StringArray getDeviceIds();
    /** First listed device whose id equals the text exactly, or nullptr. */
    HidDevice::Ptr findDevice (const juce::String& deviceId);
    /** A new unopened input on that device, attached as its receiver; nullptr when not listed. */
    std::unique_ptr<HidInput> openInput (const juce::String& deviceId, HidInputCallback* callback);

    /** The matching devices present now, over every transport. */
    std::vector<HidDeviceCaps> enumerateDevices();

    static void registerConnectCallback (HidDeviceConnectCallback* callback);
    static void unregisterConnectCallback (HidDeviceConnectCallback* callback);

    void deviceConnected (const HidDeviceCaps& caps) override;
    void deviceDisconnected (const HidDeviceCaps& caps) override;

private:
    HidManager();
    ~HidManager() override;

    /** Lists the transports and reports each difference to the registered callbacks. */
    void refresh();
    static void notifyConnected (const HidDeviceCaps& caps);
    static void notifyDisconnected (const HidDeviceCaps& caps);

    std::shared_ptr<HidTransport> transportFor (const std::string& devicePath);

    TransportList transports;
    std::vector<std::pair<std::string, std::shared_ptr<HidTransport>>> pathOwners; // last listing
    juce::CriticalSection refreshLock;
    juce::CriticalSection lock;
    std::deque<HidDevice::Ptr> devices;
};
} // namespace corio
