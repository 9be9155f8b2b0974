#pragma once
// The few hidapi entry points the hidapi transport uses, gathered in a table so that
// tests can put a fake device behind them.
#include <hidapi.h>

namespace corio
{
struct HidApiFunctions
{
    hid_device_info* (*enumerate) (unsigned short vendorId, unsigned short productId) = nullptr;
    void (*freeEnumeration) (hid_device_info* devices) = nullptr;
    hid_device* (*openPath) (const char* path) = nullptr;
    int (*readTimeout) (hid_device* device, unsigned char* data, size_t length, int milliseconds) = nullptr;
    int (*write) (hid_device* device, const unsigned char* data, size_t length) = nullptr;
    void (*close) (hid_device* device) = nullptr;

    /** The real library. */
    static HidApiFunctions system();
};
} // namespace corio
