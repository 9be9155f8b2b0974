// The device's project list (data type 0x00) and chord-set list (0x50). An accepted
// answer rebuilds the device-side list model and stores the trailer values in the data
// manager; the list model tells whether its rows changed.
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/PelkoChordsetListModel.h"
#include "storage/PelkoProjectListModel.h"
#include "storage/ProjectDataManager.h"

namespace
{
    constexpr std::uint8_t kStatusBusy = 2;

    /** What tells the two lists apart. */
    struct ListLayout
    {
        size_t entrySize;
        int maxCount;         ///< the count byte and every entry's number
        int maxPatternBlocks; ///< project entries only; 0: not checked
    };

    constexpr ListLayout kProjectLayout { 36, 64, 1024 };
    constexpr ListLayout kChordsetLayout { 17, 100, 0 };

    /** The list's result code before the cache is consulted: 0 while the answer is acceptable. */
    int checkListAnswer (const juce::MemoryBlock& bytes, const ListLayout& layout)
    {
        const auto size = bytes.getSize();
        const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
        if (size == 1)
            return b[0] == kStatusBusy ? resultcode::kBusy : resultcode::kFailure;
        if (size < 5 || (size - 5) % layout.entrySize != 0)
            return resultcode::kWrongSize;

        const int count = b[0];
        if (count > layout.maxCount)
            return resultcode::kFailure;
        // The trailer is read right after the counted entries, so they must all be there.
        const auto entriesHeld = static_cast<int> ((size - 5) / layout.entrySize);
        if (count > entriesHeld)
            return resultcode::kWrongSize;
        for (int i = 0; i < count; ++i)
        {
            const auto* entry = b + 1 + layout.entrySize * static_cast<size_t> (i);
            if (entry[0] > layout.maxCount)
                return resultcode::kFailure;
            if (layout.maxPatternBlocks > 0 && (entry[1] | (entry[2] << 8)) > layout.maxPatternBlocks)
                return resultcode::kFailure;
        }
        return 0;
    }
} // namespace

void HidSequenceManager::requestGetProjectInfo()
{
    if (postedElsewhere ([this] { requestGetProjectInfo(); }))
        return;
    requestor->setReservation (datatype::kGetProjectInfo, {}, requestpriority::kInfo);
}

void HidSequenceManager::requestGetChordsetInfo()
{
    if (postedElsewhere ([this] { requestGetChordsetInfo(); }))
        return;
    requestor->setReservation (datatype::kGetChordsetInfo, {}, requestpriority::kInfo);
}

void HidSequenceManager::onListAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    endRequest();
    const bool project = dataType == datatype::kGetProjectInfo;
    const auto report = [this, project] (int code, bool changed)
    {
        callListeners ([project, code, changed] (HidSequenceManagerListener& l) {
            if (project)
                l.getProjectInfoResponsed (code, changed);
            else
                l.getChordsetInfoResponsed (code, changed);
        });
    };

    const auto& layout = project ? kProjectLayout : kChordsetLayout;
    if (const int code = checkListAnswer (bytes, layout); code != 0)
    {
        report (code, false);
        return;
    }

    // The trailer is stored from every accepted answer: a page forgets the capacities when
    // it empties its list, and an identical answer must bring them back as well as the rows.
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
    const auto* trailer = b + 1 + layout.entrySize * b[0];
    bool changed = false;
    if (project)
    {
        auto* data = ProjectDataManager::getInstance();
        data->setRemainingProjectCapacity (trailer[0]);
        data->setRemainingPatternCapacity ((trailer[1] << 8) | trailer[2]);
        data->setCurrentProjectId (trailer[3]);
        // The current project is stored before the rows are built: it decides how they are drawn.
        changed = PelkoProjectListModel::getInstance()->update (bytes);
    }
    else
    {
        ChordsetDataManager::getInstance()->setRemainingChordsetCapacity (trailer[0]);
        changed = PelkoChordsetListModel::getInstance()->update (bytes);
    }
    // "Changed" is whether the rows changed; the list model keeps the block it was built
    // from and forgets it when a page empties it, so an emptied list is refilled by the
    // next answer even when the device's content is the same.
    report (resultcode::kSuccess, changed);
}
