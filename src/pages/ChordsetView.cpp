#include "ChordsetView.h"

#include "ListLookAndFeels.h"
#include "PcChordsetListComponent.h"
#include "PelkoChordsetListComponent.h"
#include "TransferPageLookAndFeel.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "storage/ChordsetDataManager.h"

namespace
{
// A chord set has no pattern count and the device never holds one "in use".
class ChordsetOps : public TransferItemOps
{
public:
    void requestInfo() override { requests().requestGetChordsetInfo(); }
    void requestImport (std::uint8_t id) override { requests().requestImportChordsetData (id); }
    void requestQueryExport (const juce::File& file, int) override { requests().requestQueryExportableChordset (file); }
    void requestRename (std::uint8_t id, const juce::String& name) override { requests().requestRenameChordset (id, name); }
    void requestDelete (std::uint8_t id) override { requests().requestDeleteChordset (id); }

    void setImportName (const juce::String& name) override { data().setImportName (name); }
    bool nameExistsOnDevice (const juce::String& name) const override { return data().nameExistsOnDevice (name); }
    bool idExistsOnDevice (int id) const override { return data().idExistsOnDevice (id); }

    juce::Array<int> remainingCapacities() const override { return { data().getRemainingChordsetCapacity() }; }
    void forgetDeviceSide() override
    {
        PelkoChordsetListModel::getInstance()->clear();
        data().resetCapacity();
    }

private:
    static HidSequenceManager& requests() { return *HidSequenceManager::getInstance(); }
    static ChordsetDataManager& data() { return *ChordsetDataManager::getInstance(); }
};

TransferKind chordsetKind()
{
    return { ChordsetView::kViewId, ChordsetView::kTabIndex, "chordSet", "Chordset",
             ChordsetView::kMaxNameLength, ChordsetView::kMaxDeviceId,
             { "Remaining chordSet capacity: " },
             0x50, true, // nobody else shows the chord-set requests' link errors
             [] { return std::make_unique<PelkoChordsetListComponent>(); },
             [] { return std::make_unique<PcChordsetListComponent>(); },
             [] { return std::make_unique<ChordsetViewLookAndFeel>(); },
             [] { return std::make_unique<PelkoChordsetListLookAndFeel>(); },
             [] { return std::make_unique<PcChordsetListLookAndFeel>(); },
             [] { return std::make_unique<ChordsetOps>(); } };
}
} // namespace

ChordsetView::ChordsetView() : TransferPage (chordsetKind()) {}

ChordsetView::~ChordsetView() = default;
