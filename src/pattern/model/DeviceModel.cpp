#include "pattern/model/DeviceModel.h"

namespace pattern
{
DeviceModel theDeviceModel;
} // namespace pattern
