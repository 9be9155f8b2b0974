// Asking the device whether it has room for a project or chord set (data types 0x04,
// 0x54) and, when it has, reserving the export of the file's first block (0x05, 0x55).
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "infra/Log.h"
#include "protocol/ItemBlock.h"
#include "storage/ItemFileFormat.h"

namespace
{
    enum QueryStatus : std::uint8_t
    {
        kNoRoom = 0,
        kRoom = 1,
        kBusy = 2
    };
} // namespace

void HidSequenceManager::requestQueryExportableProject (const juce::File& file, int blockCount)
{
    if (postedElsewhere ([this, file, blockCount] { requestQueryExportableProject (file, blockCount); }))
        return;
    if (requestor->getCurrentDataType() == datatype::kExportProjectData)
    {
        infra::debugText ("Requested ExportProjectData");
        return;
    }
    projectExport.source = file;
    const std::uint8_t payload[] = { static_cast<std::uint8_t> ((blockCount >> 8) & 0xFF),
                                     static_cast<std::uint8_t> (blockCount & 0xFF) };
    requestor->setReservation (datatype::kQueryExportProject, juce::MemoryBlock (payload, sizeof (payload)),
                               requestpriority::kEdit);
}

void HidSequenceManager::requestQueryExportableChordset (const juce::File& file)
{
    if (postedElsewhere ([this, file] { requestQueryExportableChordset (file); }))
        return;
    if (requestor->getCurrentDataType() == datatype::kExportChordsetData)
    {
        infra::debugText ("Requested ExportChordsetData");
        return;
    }
    chordsetExport.source = file;
    const std::uint8_t payload[] = { 0x00, 0x00 };
    requestor->setReservation (datatype::kQueryExportChordset, juce::MemoryBlock (payload, sizeof (payload)),
                               requestpriority::kEdit);
}

void HidSequenceManager::requestExportProjectData()
{
    if (postedElsewhere ([this] { requestExportProjectData(); }))
        return;
    if (projectExport.cancelRequested.load())
    {
        infra::debugText ("Canceling ExportProjectData");
        return;
    }
    if (! reserveExport (projectExport, datatype::kExportProjectData, true))
        callListeners ([] (HidSequenceManagerListener& l) { l.readProjectFileErrorOccurred(); });
}

void HidSequenceManager::requestExportChordsetData()
{
    if (postedElsewhere ([this] { requestExportChordsetData(); }))
        return;
    if (chordsetExport.cancelRequested.load())
    {
        infra::debugText ("Canceling ExportChordsetData");
        return;
    }
    if (! reserveExport (chordsetExport, datatype::kExportChordsetData, false))
        callListeners ([] (HidSequenceManagerListener& l) { l.readChordsetFileErrorOccurred(); });
}

bool HidSequenceManager::reserveExport (ItemExport& exporting, std::uint8_t dataType, bool hasFurtherBlocks)
{
    // Only a whole, signed block 0 goes to the device.
    juce::MemoryBlock block;
    if (! ItemFileFormat::readWholeBlockAt (exporting.source, 0, block) || ! itemblock::isFirstBlock (block))
        return false;
    exporting.blocksToSend = hasFurtherBlocks ? itemblock::furtherBlockCount (block) : 0;
    exporting.blocksSent = 0;
    exporting.active = true;
    exporting.endMarkerSent = false;
    requestor->setReservation (dataType, block, requestpriority::kBlocks);
    return true;
}

void HidSequenceManager::onExportQueryAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    endRequest();
    const bool project = dataType == datatype::kQueryExportProject;
    const auto report = [this, project] (int code)
    {
        callListeners ([project, code] (HidSequenceManagerListener& l) {
            if (project)
                l.queryExportProjectResponsed (code);
            else
                l.queryExportChordsetResponsed (code);
        });
    };

    if (bytes.getSize() != 1)
    {
        report (resultcode::kWrongSize);
        return;
    }
    switch (static_cast<std::uint8_t> (bytes[0]))
    {
        case kRoom:
            if (project)
                requestExportProjectData();
            else
                requestExportChordsetData();
            return;
        case kNoRoom: report (resultcode::kNoRoom); return;
        case kBusy: report (resultcode::kBusy); return;
        default: report (resultcode::kFailure); return;
    }
}
