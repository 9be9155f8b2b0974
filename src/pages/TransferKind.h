#pragma once
// What tells the project page and the chord-set page apart on screen: the view's name and
// tab, the capacity labels, the lists and their looks, and who shows the link errors. The
// rules, words and requests of the kind are the controller's (transfer/TransferItem.h,
// transfer/TransferItemOps.h). TransferPage does everything else once for both.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ComputerListComponent.h"
#include "DeviceListComponent.h"
#include "transfer/TransferItem.h"

struct TransferKind
{
    const char* viewId;
    int tabIndex;
    TransferItem item;
    /** One label per remainingCapacities() figure, each ending with a space. */
    juce::StringArray capacityLabels;
    /** True where the main window does not already show the link errors of these data types. */
    bool reportsLinkErrors;

    std::function<std::unique_ptr<DeviceListComponent>()> makeDeviceList;
    std::function<std::unique_ptr<ComputerListComponent>()> makeComputerList;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makePageLookAndFeel;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makeDeviceListLookAndFeel;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makeComputerListLookAndFeel;
    /** Empties the device list's model (device gone or page re-entered). */
    std::function<void()> clearDeviceList;
};
