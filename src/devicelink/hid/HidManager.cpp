/*
 * Keeps one process-wide list of present devices and tells the registered connect callbacks of
 * every arrival and removal. Construction lists every transport. After that, transports with
 * announcements report through devicePlugged and deviceUnplugged, and the others are listed again
 * by refresh(false) on each getDeviceIds. The manager is itself a registered callback, so its
 * deviceConnected and deviceDisconnected keep devices up to date under lock. refreshLock guards
 * listing and pathOwners, which records the transport that reported each path so that a new device
 * gets the transport that opens it.
 */
#include "HidManager.h"

#include "HidDeviceInput.h"
#include "PlatformTransports.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace corio
{
namespace
{
    // Function-local statics are built on first use, so these work whatever the static
    // initialisation order.
    std::mutex& instanceMutex()
    {
        static std::mutex m;
        return m;
    }
    HidManager* instance = nullptr;

    std::mutex& factoryMutex()
    {
        static std::mutex m;
        return m;
    }
    HidManager::TransportFactory& testFactory()
    {
        static HidManager::TransportFactory f;
        return f;
    }

    std::mutex& callbackMutex()
    {
        static std::mutex m;
        return m;
    }
    std::vector<HidDeviceConnectCallback*>& callbacks()
    {
        static std::vector<HidDeviceConnectCallback*> list;
        return list;
    }

    // Callbacks run on a copy taken under callbackMutex, so the mutex is not held while they run
    // and a callback may register or unregister others.
    std::vector<HidDeviceConnectCallback*> callbackSnapshot()
    {
        const std::lock_guard<std::mutex> guard (callbackMutex());
        return callbacks();
    }

    HidManager::TransportList makeTransports()
    {
        {
            const std::lock_guard<std::mutex> guard (factoryMutex());
            if (testFactory())
                return testFactory()();
        }
        return makePlatformTransports();
    }
} // namespace

HidManager* HidManager::getInstance()
{
    const std::lock_guard<std::mutex> guard (instanceMutex());
    if (instance == nullptr)
        instance = new HidManager();
    return instance;
}

// The pointer is cleared under the mutex, but the manager is deleted after the mutex is released;
// a getInstance call in between makes a new manager.
void HidManager::deleteInstance()
{
    HidManager* old = nullptr;
    {
        const std::lock_guard<std::mutex> guard (instanceMutex());
        std::swap (old, instance);
    }
    delete old;
}

void HidManager::setTransportFactoryForTesting (TransportFactory factory)
{
    const std::lock_guard<std::mutex> guard (factoryMutex());
    testFactory() = std::move (factory);
}

// The manager registers itself before refresh(true) so that the initial listing fills devices.
// Transports whose startPlugEvents returns true are kept in announcing and skipped by
// refresh(false).
HidManager::HidManager() : transports (makeTransports())
{
    for (auto& t : transports)
        if (t->startPlugEvents (*this))
            announcing.push_back (t);
    registerConnectCallback (this);
    refresh (true);
}

// Remaining devices are removed from a copy, and only from this manager's list: other callbacks
// are not told.
HidManager::~HidManager()
{
    for (auto& t : announcing)
        t->stopPlugEvents();
    unregisterConnectCallback (this);
    std::vector<HidDevice::Ptr> remaining;
    {
        const juce::ScopedLock sl (lock);
        remaining.assign (devices.begin(), devices.end());
    }
    for (auto& d : remaining)
        deviceDisconnected (d->getCaps());
}

void HidManager::registerConnectCallback (HidDeviceConnectCallback* callback)
{
    const std::lock_guard<std::mutex> guard (callbackMutex());
    auto& list = callbacks();
    // Null and duplicate registrations are ignored, so each callback hears each change once.
    if (callback != nullptr && std::find (list.begin(), list.end(), callback) == list.end())
        list.push_back (callback);
}

void HidManager::unregisterConnectCallback (HidDeviceConnectCallback* callback)
{
    const std::lock_guard<std::mutex> guard (callbackMutex());
    auto& list = callbacks();
    list.erase (std::remove (list.begin(), list.end(), callback), list.end());
}

void HidManager::notifyConnected (const HidDeviceCaps& caps)
{
    for (auto* cb : callbackSnapshot())
        cb->deviceConnected (caps);
}

void HidManager::notifyDisconnected (const HidDeviceCaps& caps)
{
    for (auto* cb : callbackSnapshot())
        cb->deviceDisconnected (caps);
}

std::vector<HidDeviceCaps> HidManager::enumerateDevices()
{
    return list (transports);
}

// Each listed transport's old pathOwners entries are replaced by its current paths. The result
// comes in transport order, then in each transport's own order.
std::vector<HidDeviceCaps> HidManager::list (const TransportList& sources)
{
    const juce::ScopedLock refreshing (refreshLock);
    std::vector<HidDeviceCaps> all;
    for (auto& t : sources)
    {
        pathOwners.erase (std::remove_if (pathOwners.begin(), pathOwners.end(),
                                          [&t] (const auto& owner) { return owner.second == t; }),
                          pathOwners.end());
        for (auto& caps : t->enumerate())
        {
            pathOwners.emplace_back (caps.devicePath, t);
            all.push_back (std::move (caps));
        }
    }
    return all;
}

std::shared_ptr<HidTransport> HidManager::transportFor (const std::string& devicePath)
{
    const juce::ScopedLock refreshing (refreshLock);
    for (auto& [path, transport] : pathOwners)
        if (path == devicePath)
            return transport;
    return nullptr;
}

// With a transport, its samePath decides; without one, only exact string equality counts.
bool HidManager::isAt (const HidDevice::Ptr& device, const std::string& devicePath)
{
    const auto& path = device->getCaps().devicePath;
    auto* transport = device->getTransport();
    return transport != nullptr ? transport->samePath (path, devicePath) : path == devicePath;
}

// Example: with an announcing transport A and a plain transport B, refresh(false) lists only B. A
// B device missing from that listing is reported gone, while A's devices are left alone.
void HidManager::refresh (bool everyTransport)
{
    const juce::ScopedLock refreshing (refreshLock);
    TransportList sources;
    for (auto& t : transports)
        if (everyTransport || std::find (announcing.begin(), announcing.end(), t) == announcing.end())
            sources.push_back (t);
    if (sources.empty())
        return;
    const auto present = list (sources);

    // Only the devices of the transports just listed can have gone; the others report
    // their own removals.
    const auto listedHere = [&sources] (const HidDevice::Ptr& d) {
        auto* t = d->getTransport();
        return t == nullptr || std::any_of (sources.begin(), sources.end(), [t] (const auto& s) { return s.get() == t; });
    };
    std::vector<HidDeviceCaps> gone;
    {
        const juce::ScopedLock sl (lock);
        for (auto& d : devices)
        {
            const bool stillThere = std::any_of (present.begin(), present.end(),
                                                 [&d] (const HidDeviceCaps& c) { return isAt (d, c.devicePath); });
            if (listedHere (d) && ! stillThere)
                gone.push_back (d->getCaps());
        }
    }
    // Removals are collected first and reported after the loop, since the manager's own
    // deviceDisconnected erases from devices.
    for (auto& caps : gone)
        notifyDisconnected (caps);

    // The lock is taken again for each device because the previous notification may have added to
    // devices.
    for (auto& caps : present)
    {
        bool listed = false;
        {
            const juce::ScopedLock sl (lock);
            listed = std::any_of (devices.begin(), devices.end(),
                                  [&caps] (const HidDevice::Ptr& d) { return isAt (d, caps.devicePath); });
        }
        if (! listed)
            notifyConnected (caps);
    }
}

// Plugs from a transport this manager does not hold are ignored. Otherwise the path is given its
// new owner before callbacks run, so deviceConnected's transportFor finds it.
void HidManager::devicePlugged (const HidDeviceCaps& caps, HidTransport& transport)
{
    {
        const juce::ScopedLock refreshing (refreshLock);
        auto owner = std::find_if (transports.begin(), transports.end(), [&transport] (const auto& t) { return t.get() == &transport; });
        if (owner == transports.end())
            return;
        pathOwners.erase (std::remove_if (pathOwners.begin(), pathOwners.end(),
                                          [&caps] (const auto& o) { return o.first == caps.devicePath; }),
                          pathOwners.end());
        pathOwners.emplace_back (caps.devicePath, *owner);
    }
    notifyConnected (caps);
}

void HidManager::deviceUnplugged (const HidDeviceCaps& caps)
{
    notifyDisconnected (caps);
}

// Listing again first covers transports without announcements. A replaced device sits at the end
// of the ids, because deviceConnected appends.
juce::StringArray HidManager::getDeviceIds()
{
    refresh (false);
    juce::StringArray ids;
    const juce::ScopedLock sl (lock);
    for (auto& d : devices)
        ids.add (d->getDeviceId());
    return ids;
}

HidDevice::Ptr HidManager::findDevice (const juce::String& deviceId)
{
    const juce::ScopedLock sl (lock);
    for (auto& d : devices)
        if (d->getDeviceId() == deviceId)
            return d;
    return nullptr;
}

std::unique_ptr<HidInput> HidManager::openInput (const juce::String& deviceId, HidInputCallback* callback)
{
    auto device = findDevice (deviceId);
    if (device == nullptr)
        return nullptr;
    auto input = std::make_unique<HidDeviceInput> (device);
    device->setInput (callback, input.get());
    return input;
}

// A device already at that path is replaced rather than duplicated; the new one goes to the end
// with the new caps and transport.
void HidManager::deviceConnected (const HidDeviceCaps& caps)
{
    HidDevice::Ptr added (new HidDevice (caps, transportFor (caps.devicePath)));
    HidDevice::Ptr replaced;
    {
        const juce::ScopedLock sl (lock);
        auto it = std::find_if (devices.begin(), devices.end(),
                                [&caps] (const HidDevice::Ptr& d) { return isAt (d, caps.devicePath); });
        if (it != devices.end())
        {
            replaced = *it;
            devices.erase (it);
        }
        devices.push_back (added);
    }
    // Released outside the lock: a last reference stops the device's reader thread.
    replaced = nullptr;
}

// An unknown path does nothing, so a repeated unplug is ignored.
void HidManager::deviceDisconnected (const HidDeviceCaps& caps)
{
    HidDevice::Ptr removed;
    {
        const juce::ScopedLock sl (lock);
        auto it = std::find_if (devices.begin(), devices.end(),
                                [&caps] (const HidDevice::Ptr& d) { return isAt (d, caps.devicePath); });
        if (it == devices.end())
            return;
        removed = *it;
        devices.erase (it);
    }
    // Released outside the lock: a last reference stops the device's reader thread.
    removed = nullptr;
}
} // namespace corio
