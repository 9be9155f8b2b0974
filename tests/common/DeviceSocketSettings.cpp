#include "DeviceSocketSettings.h"

#include "devicelink/engine/HidTransferThread.h"
#include "devicelink/hid/VirtualSocketTransport.h"

#include <cstdlib>

namespace quillby::test
{
DeviceSocketSettings::DeviceSocketSettings (const std::string& socketPath, int answerWaitMs)
{
    ::setenv (corio::VirtualSocketTransport::kEnvironmentVariable, socketPath.c_str(), 1);
    HidTransferThread::setAnswerWaitMsForTesting (answerWaitMs);
    // A quick poll, so that a device appearing or going is seen without a long wait.
    HidDeviceManager::setPollIntervalMsForTesting (50);
}

DeviceSocketSettings::~DeviceSocketSettings()
{
    HidTransferThread::setAnswerWaitMsForTesting (0);
    HidDeviceManager::setPollIntervalMsForTesting (0);
    ::unsetenv (corio::VirtualSocketTransport::kEnvironmentVariable);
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
