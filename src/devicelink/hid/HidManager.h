#pragma once
// The list of matching devices present now. Every transport is listed when the manager
// is made. A transport that hears the operating system's plug and unplug announcements
// (SetupAPI/HID on Windows, through its hidden notification window) reports later
// changes itself, on the thread that made the manager; the others (hidapi, the simulated
// device when QUILLBY_VIRTUAL_DEVICE is set) are listed again whenever device ids are
// asked for. Either way a change becomes deviceConnected or deviceDisconnected calls on
// every registered connect callback. Make and delete the manager on one thread (the
// message thread in the program); list access takes the manager's lock from any thread.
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
class HidManager : public HidDeviceConnectCallback, private HidPlugEvents
{
public:
    static HidManager* getInstance();
    static void deleteInstance();

    using TransportList = std::vector<std::shared_ptr<HidTransport>>;
    using TransportFactory = std::function<TransportList()>;
    /** Tests put their own transports behind the next manager; an empty function restores
        the normal ones (hidapi, plus the virtual socket when its variable is set). */
    static void setTransportFactoryForTesting (TransportFactory factory);

    /** Lists the transports without announcements, then the deviceId of every listed
        device, in list order. */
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

    /** Lists the transports (all of them, or only those without announcements) and
        reports each difference among their devices to the registered callbacks. */
    void refresh (bool everyTransport);
    std::vector<HidDeviceCaps> list (const TransportList& sources);
    void devicePlugged (const HidDeviceCaps& caps, HidTransport& transport) override;
    void deviceUnplugged (const HidDeviceCaps& caps) override;
    static void notifyConnected (const HidDeviceCaps& caps);
    static void notifyDisconnected (const HidDeviceCaps& caps);

    std::shared_ptr<HidTransport> transportFor (const std::string& devicePath);
    /** Whether the listed device is the one at that path, as its transport compares paths. */
    static bool isAt (const HidDevice::Ptr& device, const std::string& devicePath);

    TransportList transports;
    TransportList announcing; // the transports whose announcements were started
    std::vector<std::pair<std::string, std::shared_ptr<HidTransport>>> pathOwners; // guarded by refreshLock
    juce::CriticalSection refreshLock;
    juce::CriticalSection lock;
    std::deque<HidDevice::Ptr> devices;
};
} // namespace corio
