// The device's project list (data type 0x00) and chord-set list (0x50). An accepted
// answer rebuilds the device's row store and stores the trailer values in the data
// manager; the row store tells whether its rows changed.
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "protocol/DeviceList.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ProjectDataManager.h"

namespace
{
    constexpr std::uint8_t kStatusBusy = 2;

    /** The list's result code before the cache is consulted: 0 while the answer is acceptable. */
    int checkListAnswer (const juce::MemoryBlock& bytes, const devicelist::Layout& layout)
    {
        const auto size = bytes.getSize();
        const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
        if (size == 1)
            return b[0] == kStatusBusy ? resultcode::kBusy : resultcode::kFailure;
        constexpr auto kEmptyAnswerSize = devicelist::kCountSize + devicelist::kTrailerSize;
        if (size < kEmptyAnswerSize || (size - kEmptyAnswerSize) % layout.entrySize != 0)
            return resultcode::kWrongSize;

        const int count = b[0];
        if (count > layout.maxCount)
            return resultcode::kFailure;
        // The trailer is read right after the counted entries, so they must all be there.
        if (count > static_cast<int> (devicelist::entriesHeld (layout, size)))
            return resultcode::kWrongSize;
        for (int i = 0; i < count; ++i)
        {
            const auto entry = devicelist::readEntry (layout, b + devicelist::kCountSize + layout.entrySize * static_cast<size_t> (i));
            if (entry.number > layout.maxCount || entry.patternBlocks > layout.maxPatternBlocks)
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

    const auto& layout = project ? devicelist::kProjectLayout : devicelist::kChordsetLayout;
    if (const int code = checkListAnswer (bytes, layout); code != 0)
    {
        report (code, false);
        return;
    }

    // The trailer is stored from every accepted answer: a page forgets the capacities when
    // it empties its list, and an identical answer must bring them back as well as the rows.
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
    const auto trailer = devicelist::readTrailer (layout, b, b[0]);
    bool changed = false;
    if (project)
    {
        auto* data = ProjectDataManager::getInstance();
        data->setRemainingProjectCapacity (trailer.remainingItems);
        data->setRemainingPatternCapacity (trailer.remainingPatternBlocks);
        data->setCurrentProjectId (trailer.currentProject);
        // The current project is stored before the rows are built: it decides how they are drawn.
        changed = DeviceProjectRows::getInstance()->update (bytes);
    }
    else
    {
        ChordsetDataManager::getInstance()->setRemainingChordsetCapacity (trailer.remainingItems);
        changed = DeviceChordsetRows::getInstance()->update (bytes);
    }
    // "Changed" is whether the rows changed; the row store keeps the answer it was built
    // from and forgets it when a page empties its list, so an emptied list is refilled by the
    // next answer even when the device's content is the same.
    report (resultcode::kSuccess, changed);
}
