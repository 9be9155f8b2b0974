/*
 * Connects each item kind to the request layer's and the data managers' singletons, one class per
 * kind. The requests they share (cancel, progress, connection) go through a common base, and each
 * kind adds its own requests and device facts. makeTransferItemOps picks the class for a kind.
 */
#include "TransferItemOps.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ProjectDataManager.h"

namespace
{
// Every request and every transfer-watch call goes through this one shared request manager.
HidSequenceManager& requests() { return *HidSequenceManager::getInstance(); }

// Scans the device's rows in order and returns the first row whose index equals the number;
// nullopt when no row has it.
template <typename RowSet>
std::optional<juce::String> nameIn (RowSet& rowSet, int id)
{
    for (const auto& row : *rowSet.getRows())
        if (row.index == id)
            return row.name;
    return std::nullopt;
}

/** What both kinds ask of the request layer alike. */
class ItemOps : public TransferItemOps
{
public:
    void cancelTransfer() override { requests().getTransferWatch().cancel(); }
    // The watch's progress is an atomic reached through a pointer, so it is loaded here and can be
    // read from any thread.
    double transferProgress() const override { return requests().getTransferWatch().progress->load(); }
    bool isConnected() const override { return requests().isConnected(); }
};

class ProjectOps final : public ItemOps
{
public:
    void requestInfo() override { requests().requestGetProjectInfo(); }
    void requestImport (std::uint8_t id, const juce::String& name, const juce::File& folder) override
    {
        // The name goes to the data manager before the request, because the import request itself
        // carries only the number and the folder.
        data().setImportName (name);
        requests().requestImportProjectData (id, folder);
    }
    void requestQueryExport (const juce::File& file, int patternCount) override
    {
        requests().requestQueryExportableProject (file, patternCount);
    }
    void requestRename (std::uint8_t id, const juce::String& name) override { requests().requestRenameProject (id, name); }
    void requestDelete (std::uint8_t id) override { requests().requestDeleteProject (id); }

    bool nameExistsOnDevice (const juce::String& name) const override { return data().nameExistsOnDevice (name); }
    bool idExistsOnDevice (int id) const override { return data().idExistsOnDevice (id); }
    std::optional<juce::String> deviceNameOf (int id) const override { return nameIn (*DeviceProjectRows::getInstance(), id); }
    // Only projects override this; the chord set class keeps the base's -1, so no chord set is
    // ever refused for being in use.
    int itemInUse() const override { return data().getCurrentProjectId(); }
    juce::String problemWritingImport (const juce::File& folder) const override { return data().problemWritingImport (folder); }

    // Two figures, in this order: projects left, then patterns left. The chord set class gives one
    // figure.
    juce::Array<int> remainingCapacities() const override
    {
        return { data().getRemainingProjectCapacity(), data().getRemainingPatternCapacity() };
    }
    void forgetCapacities() override { data().resetCapacities(); }

private:
    static ProjectDataManager& data() { return *ProjectDataManager::getInstance(); }
};

// A chord set has no pattern count and the device never holds one "in use".
class ChordsetOps final : public ItemOps
{
public:
    void requestInfo() override { requests().requestGetChordsetInfo(); }
    void requestImport (std::uint8_t id, const juce::String& name, const juce::File& folder) override
    {
        data().setImportName (name);
        requests().requestImportChordsetData (id, folder);
    }
    // The pattern count is dropped, since the chord set query takes only the file.
    void requestQueryExport (const juce::File& file, int) override { requests().requestQueryExportableChordset (file); }
    void requestRename (std::uint8_t id, const juce::String& name) override { requests().requestRenameChordset (id, name); }
    void requestDelete (std::uint8_t id) override { requests().requestDeleteChordset (id); }

    bool nameExistsOnDevice (const juce::String& name) const override { return data().nameExistsOnDevice (name); }
    bool idExistsOnDevice (int id) const override { return data().idExistsOnDevice (id); }
    std::optional<juce::String> deviceNameOf (int id) const override { return nameIn (*DeviceChordsetRows::getInstance(), id); }
    juce::String problemWritingImport (const juce::File& folder) const override { return data().problemWritingImport (folder); }

    juce::Array<int> remainingCapacities() const override { return { data().getRemainingChordsetCapacity() }; }
    void forgetCapacities() override { data().resetCapacity(); }

private:
    static ChordsetDataManager& data() { return *ChordsetDataManager::getInstance(); }
};
} // namespace

// Any kind other than project gets the chord set operations.
std::unique_ptr<TransferItemOps> makeTransferItemOps (TransferItem item)
{
    if (item == TransferItem::project)
        return std::make_unique<ProjectOps>();
    return std::make_unique<ChordsetOps>();
}
