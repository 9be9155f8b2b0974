#include "pattern/model/DeviceModel.h"

namespace pattern
{
DeviceModel& deviceModel() noexcept
{
    // Static storage: half a megabyte is too large for any stack, and the device
    // keeps exactly one copy of its memory.
    static DeviceModel model;
    return model;
}
} // namespace pattern
