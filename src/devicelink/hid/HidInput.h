#pragma once
// A handle on one opened device. Created unopened by HidManager::openInput; open()
// starts the device's reader thread. write() may be called from any thread (the
// transfer engine serialises its writes); close() and the destructor wait for the
// reader thread, so never call them while holding a lock the reader takes.
#include <cstddef>
#include <cstdint>

#include "HidDeviceInfo.h"

namespace corio
{
class HidInput
{
public:
    virtual ~HidInput() = default;
    virtual bool write (const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual std::uint16_t getInputReportLength() const = 0;
    virtual std::uint16_t getOutputReportLength() const = 0;
    virtual void getDeviceInfo (HidDeviceInfo& info) const = 0;
};
} // namespace corio
