#include "DeviceSocketSettings.h"

#include "devicelink/engine/HidTransferThread.h"
#include "infra/Environment.h"
#include "devicelink/hid/VirtualDeviceTransport.h"

#include <cstdlib>

namespace quillby::test
{
DeviceSocketSettings::DeviceSocketSettings (const std::string& socketPath, int answerWaitMs)
{
    infra::setEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable, socketPath.c_str());
    HidTransferThread::setAnswerWaitMsForTesting (answerWaitMs);
    // A quick poll, so that a device appearing or going is seen without a long wait.
    HidDeviceManager::setPollIntervalMsForTesting (50);
}

DeviceSocketSettings::~DeviceSocketSettings()
{
    HidTransferThread::setAnswerWaitMsForTesting (0);
    HidDeviceManager::setPollIntervalMsForTesting (0);
    infra::unsetEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable);
}

void shutDownEngine (HidDeviceManager*& engine)
{
    if (engine == nullptr)
        return;
    engine->stop();
    HidDeviceManager::deleteInstance();
    engine = nullptr;
}
} // namespace quillby::test
