#include "FakeHidApi.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quillby::test
{
// The hid_device* given out points at one of these. The path is all a read or write needs to find
// its packets.
struct FakeHidApi::Handle
{
    std::string path;
};

FakeHidApi* FakeHidApi::current = nullptr;

FakeHidApi::FakeHidApi()
{
    // A second fake would take over 'current', and destroying either one sets it back to null.
    current = this;
}

FakeHidApi::~FakeHidApi()
{
    current = nullptr;
}

corio::HidApiFunctions FakeHidApi::functions() const
{
    corio::HidApiFunctions f;
    f.enumerate = &FakeHidApi::enumerate;
    f.freeEnumeration = &FakeHidApi::freeEnumeration;
    f.openPath = &FakeHidApi::openPath;
    f.readTimeout = &FakeHidApi::readTimeout;
    f.write = &FakeHidApi::write;
    f.close = &FakeHidApi::close;
    return f;
}

void FakeHidApi::setDevices (std::vector<FakeHidDevice> d)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Later listings and opens see the new table. Handles already open keep reading and writing,
    // since those calls never look at the table.
    devices = std::move (d);
}

void FakeHidApi::queueRead (const std::string& path, std::vector<unsigned char> packet)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        reads.emplace_back (path, std::move (packet));
    }
    // Notified after the lock is released, so a woken reader can take the lock at once.
    readable.notify_all();
}

std::vector<std::vector<unsigned char>> FakeHidApi::writes (const std::string& path) const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<std::vector<unsigned char>> result;
    // Copies, in the order written, for this path only.
    for (auto& [p, bytes] : written)
        if (p == path)
            result.push_back (bytes);
    return result;
}

int FakeHidApi::openCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return opens;
}

int FakeHidApi::closeCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return closes;
}

hid_device_info* FakeHidApi::enumerate (unsigned short vendorId, unsigned short productId)
{
    const std::lock_guard<std::mutex> guard (current->lock);
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (auto& d : current->devices)
    {
        // Like hidapi, the filter is applied here; the transport checks again.
        if ((vendorId != 0 && d.vendorId != vendorId) || (productId != 0 && d.productId != productId))
            continue;
        auto* info = new hid_device_info {};
        // strdup and wcsdup allocate with malloc, matching the free calls in freeEnumeration. The
        // node itself comes from new and goes with delete.
        info->path = ::strdup (d.path.c_str());
        info->vendor_id = d.vendorId;
        info->product_id = d.productId;
        info->release_number = d.release;
        info->manufacturer_string = ::wcsdup (d.manufacturer.c_str());
        info->product_string = ::wcsdup (d.product.c_str());
        *tail = info;
        // Appending through the tail pointer keeps the list in table order.
        tail = &info->next;
    }
    return head;
}

void FakeHidApi::freeEnumeration (hid_device_info* devices)
{
    while (devices != nullptr)
    {
        auto* next = devices->next;
        std::free (devices->path);
        std::free (devices->manufacturer_string);
        std::free (devices->product_string);
        delete devices;
        devices = next;
    }
}

hid_device* FakeHidApi::openPath (const char* path)
{
    const std::lock_guard<std::mutex> guard (current->lock);
    const bool known = std::any_of (current->devices.begin(), current->devices.end(),
                                    [path] (const FakeHidDevice& d) { return d.path == path; });
    // An unknown path opens nothing and is not counted as an open.
    if (! known)
        return nullptr;
    ++current->opens;
    return reinterpret_cast<hid_device*> (new Handle { path });
}

int FakeHidApi::readTimeout (hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    auto* handle = reinterpret_cast<Handle*> (device);
    std::unique_lock<std::mutex> guard (current->lock);
    auto& reads = current->reads;
    // find_if yields the earliest packet for this path, so each path reads in queue order while
    // packets for other paths wait.
    const auto mine = [&] { return std::find_if (reads.begin(), reads.end(), [&] (auto& r) { return r.first == handle->path; }); };
    // The predicate is checked again after every wake-up. A wait that times out returns 0 bytes,
    // the same as a hidapi read with no report.
    if (! current->readable.wait_for (guard, std::chrono::milliseconds (milliseconds), [&] { return mine() != reads.end(); }))
        return 0;
    auto it = mine();
    // A packet longer than the buffer is cut to 'length' bytes, yet it is removed whole.
    const auto n = std::min (length, it->second.size());
    std::memcpy (data, it->second.data(), n);
    reads.erase (it);
    return static_cast<int> (n);
}

int FakeHidApi::write (hid_device* device, const unsigned char* data, size_t length)
{
    auto* handle = reinterpret_cast<Handle*> (device);
    const std::lock_guard<std::mutex> guard (current->lock);
    current->written.emplace_back (handle->path, std::vector<unsigned char> (data, data + length));
    // Every write succeeds in full and reports all of its bytes as written.
    return static_cast<int> (length);
}

void FakeHidApi::close (hid_device* device)
{
    {
        const std::lock_guard<std::mutex> guard (current->lock);
        ++current->closes;
    }
    // Freed outside the lock, since only the count needs guarding.
    delete reinterpret_cast<Handle*> (device);
}
} // namespace quillby::test
