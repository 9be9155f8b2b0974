#pragma once
// The engine pointed at a test socket with test-sized waits, for as long as this object
// lives; and the engine's shut-down in the application's order. Test (message) thread only.
#include "devicelink/engine/HidDeviceManager.h"

#include <string>

namespace quillby::test
{
class DeviceSocketSettings
{
public:
    DeviceSocketSettings (const std::string& socketPath, int answerWaitMs);
    ~DeviceSocketSettings();

    DeviceSocketSettings (const DeviceSocketSettings&) = delete;
    DeviceSocketSettings& operator= (const DeviceSocketSettings&) = delete;
};

/** Changes the engine's wait for a device's answer, keeping its other timings. */
void useAnswerWaitMs (int ms);

/** Stops and deletes the engine if there is one, and forgets it. */
void shutDownEngine (HidDeviceManager*& engine);
} // namespace quillby::test
