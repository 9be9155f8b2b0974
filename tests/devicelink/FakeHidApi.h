#pragma once
// A fake hidapi behind HidApiFunctions: devices are listed from a table, reads take
// reports from a queue, writes are recorded. One fake per process at a time.
#include "devicelink/hid/HidApiFunctions.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace quillby::test
{
struct FakeHidDevice
{
    std::string path;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    unsigned short release = 0;
    std::wstring manufacturer;
    std::wstring product;
};

class FakeHidApi
{
public:
    FakeHidApi();
    ~FakeHidApi();

    corio::HidApiFunctions functions() const;

    void setDevices (std::vector<FakeHidDevice> devices);
    /** Queues one packet (without report ID) for the next read of that path. */
    void queueRead (const std::string& path, std::vector<unsigned char> packet);
    std::vector<std::vector<unsigned char>> writes (const std::string& path) const;
    int openCount() const;
    int closeCount() const;

private:
    struct Handle;
    static FakeHidApi* current;

    static hid_device_info* enumerate (unsigned short vendorId, unsigned short productId);
    static void freeEnumeration (hid_device_info* devices);
    static hid_device* openPath (const char* path);
    static int readTimeout (hid_device* device, unsigned char* data, size_t length, int milliseconds);
    static int write (hid_device* device, const unsigned char* data, size_t length);
    static void close (hid_device* device);

    mutable std::mutex lock;
    std::condition_variable readable;
    std::vector<FakeHidDevice> devices;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> reads;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> written;
    int opens = 0;
    int closes = 0;
};
} // namespace quillby::test
