#pragma once
// The projects on the device, as its last project list answer reported them.
// Threads: see DeviceRowStore. Created on first use; deleted at shutdown or by deleteInstance.
#include <juce_events/juce_events.h>

#include "storage/DeviceRowStore.h"
#include "storage/ProjectRow.h"

class DeviceProjectRows : public DeviceRowStore<ProjectRow>, private juce::DeletedAtShutdown
{
public:
    JUCE_DECLARE_SINGLETON (DeviceProjectRows, false)

private:
    DeviceProjectRows() : DeviceRowStore (devicelist::kProjectLayout) {}
    ~DeviceProjectRows() override { clearSingletonInstance(); }

    ProjectRow rowFromEntry (const devicelist::Entry& entry) const override;
};
