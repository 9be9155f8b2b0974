/*
 * Points the engine at a test socket through an environment variable and sets its timings for as
 * long as the object lives. The destructor undoes both in the reverse order.
 */
#include "DeviceSocketSettings.h"

#include "devicelink/engine/EngineTimings.h"
#include "infra/Environment.h"
#include "devicelink/hid/VirtualDeviceTransport.h"

#include <cstdlib>

namespace quillby::test
{
DeviceSocketSettings::DeviceSocketSettings (const std::string& socketPath, int answerWaitMs)
{
    infra::setEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable, socketPath.c_str());
    EngineTimingValues timings;
    timings.pollIntervalMs = 50; // a device appearing or going is seen without a long wait
    timings.answerWaitMs = answerWaitMs;
    EngineTimings::use (timings);
}

DeviceSocketSettings::~DeviceSocketSettings()
{
    // Installs default-constructed timings, not whatever timings were active before construction.
    EngineTimings::use ({});
    infra::unsetEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable);
}

void useAnswerWaitMs (int ms)
{
    // Starting from the current timings keeps the short poll interval set in the constructor.
    auto timings = EngineTimings::current();
    timings.answerWaitMs = ms;
    EngineTimings::use (timings);
}

void shutDownEngine (HidDeviceManager*& engine)
{
    // Calling it again after shutdown does nothing, because the pointer was already set to null.
    if (engine == nullptr)
        return;
    engine->stop();
    HidDeviceManager::deleteInstance();
    engine = nullptr;
}
} // namespace quillby::test
