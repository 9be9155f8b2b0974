#pragma once
// What tells the project page and the chord-set page apart: the item's words and limits,
// the requests, the data manager's figures and checks, and the lists. TransferPage does
// everything else once for both. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "ComputerListComponent.h"
#include "DeviceListComponent.h"

/** The device-side operations of one item kind. */
class TransferItemOps
{
public:
    virtual ~TransferItemOps() = default;

    virtual void requestInfo() = 0;
    virtual void requestImport (std::uint8_t id) = 0;
    /** patternCount is -1 where the item kind has none. */
    virtual void requestQueryExport (const juce::File& file, int patternCount) = 0;
    virtual void requestRename (std::uint8_t id, const juce::String& name) = 0;
    virtual void requestDelete (std::uint8_t id) = 0;

    virtual void setImportName (const juce::String& name) = 0;
    virtual bool nameExistsOnDevice (const juce::String& name) const = 0;
    virtual bool idExistsOnDevice (int id) const = 0;
    /** The item the device is using now, which must not be renamed or deleted; -1: none. */
    virtual int itemInUse() const { return -1; }

    /** The figures shown under the device list, -1 where unknown. */
    virtual juce::Array<int> remainingCapacities() const = 0;
    /** Empties the device list model and forgets the figures (device gone or page re-entered). */
    virtual void forgetDeviceSide() = 0;
};

struct TransferKind
{
    const char* viewId;
    int tabIndex;
    /** "project" / "chordSet" in sentences; "Project" / "Chordset" in titles and labels. */
    juce::String itemWord;
    juce::String titleWord;
    int maxNameLength;
    int maxDeviceId;
    /** One label per remainingCapacities() figure, each ending with a space. */
    juce::StringArray capacityLabels;
    /** The data type of the kind's info request; delete, rename, import, query and export follow it. */
    std::uint8_t infoDataType;
    /** True where the main window does not already show the link errors of these data types. */
    bool reportsLinkErrors;

    std::function<std::unique_ptr<DeviceListComponent>()> makeDeviceList;
    std::function<std::unique_ptr<ComputerListComponent>()> makeComputerList;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makePageLookAndFeel;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makeDeviceListLookAndFeel;
    std::function<std::unique_ptr<juce::LookAndFeel>()> makeComputerListLookAndFeel;
    std::function<std::unique_ptr<TransferItemOps>()> makeOps;
};
