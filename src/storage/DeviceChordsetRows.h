#pragma once
// The user chord sets on the device, as its last chord-set list answer reported them.
// Threads: see DeviceRowStore. Created on first use; deleted at shutdown or by deleteInstance.
#include <juce_events/juce_events.h>

#include "storage/ChordsetRow.h"
#include "storage/DeviceRowStore.h"

class DeviceChordsetRows : public DeviceRowStore<ChordsetRow>, private juce::DeletedAtShutdown
{
public:
    JUCE_DECLARE_SINGLETON (DeviceChordsetRows, false)

private:
    DeviceChordsetRows() : DeviceRowStore (devicelist::kChordsetLayout) {}
    ~DeviceChordsetRows() override { clearSingletonInstance(); }

    ChordsetRow rowFromEntry (const devicelist::Entry& entry) const override;
};
