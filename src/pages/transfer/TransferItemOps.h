#pragma once
// What the request layer and the data managers offer for one kind of item: its requests,
// and the device-side facts the checks read (names and numbers on the device, the item in
// use, the capacities). One implementation per kind, made by makeTransferItemOps.
// GUI-free. The requests may be made from any thread; the facts are snapshots.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "TransferItem.h"

class TransferItemOps
{
public:
    virtual ~TransferItemOps() = default;

    virtual void requestInfo() = 0;
    /** Imports the device's item into the folder, its file named after 'name'. */
    virtual void requestImport (std::uint8_t id, const juce::String& name, const juce::File& folder) = 0;
    /** patternCount is -1 where the item kind has none. */
    virtual void requestQueryExport (const juce::File& file, int patternCount) = 0;
    virtual void requestRename (std::uint8_t id, const juce::String& name) = 0;
    virtual void requestDelete (std::uint8_t id) = 0;
    /** Asks the request layer to cancel the import or export running now. */
    virtual void cancelTransfer() = 0;
    /** The running transfer's progress, 0 to 1 (any thread). */
    virtual double transferProgress() const = 0;

    virtual bool isConnected() const = 0;
    virtual bool nameExistsOnDevice (const juce::String& name) const = 0;
    virtual bool idExistsOnDevice (int id) const = 0;
    /** The name the device's list gives the number; none when the list has no such item. */
    virtual std::optional<juce::String> deviceNameOf (int id) const = 0;
    /** The item the device is using now, which must not be renamed or deleted; -1: none. */
    virtual int itemInUse() const { return -1; }
    /** Why an import could not be written into the folder (naming it); empty when it can. */
    virtual juce::String problemWritingImport (const juce::File& folder) const = 0;

    /** The figures shown under the device list, -1 where unknown. */
    virtual juce::Array<int> remainingCapacities() const = 0;
    /** Forgets the figures (device gone or page re-entered). */
    virtual void forgetCapacities() = 0;
};

/** The request layer's and the data managers' operations for the kind. */
std::unique_ptr<TransferItemOps> makeTransferItemOps (TransferItem item);
