// Asking the device whether it has room for a project or chord set (data types 0x04,
// 0x54) and, when it has, reserving the export of the file's first block (0x05, 0x55).
#include "HidSequenceManager.h"

#include "FileBlock.h"
#include "RequestCodes.h"
#include "infra/Log.h"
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
    // A file of the wrong kind or cut short is found out before the device is asked.
    if (refuseUnfitFile (file, true))
        return;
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
    if (refuseUnfitFile (file, false))
        return;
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

bool HidSequenceManager::refuseUnfitFile (const juce::File& file, bool project)
{
    const auto problem = ItemFileFormat::problemWithWholeFile (file, project);
    if (problem.isEmpty())
        return false;
    infra::debugText ("Export refused, " + file.getFullPathName() + ": " + problem);
    if (project)
        callListeners ([] (HidSequenceManagerListener& l) { l.readProjectFileErrorOccurred(); });
    else
        callListeners ([] (HidSequenceManagerListener& l) { l.readChordsetFileErrorOccurred(); });
    return true;
}

bool HidSequenceManager::reserveExport (ItemExport& exporting, std::uint8_t dataType, bool hasFurtherBlocks)
{
    const auto block = fileblock::readFirst (exporting.source);
    if (block.isEmpty())
        return false;
    exporting.blocksToSend = hasFurtherBlocks ? static_cast<std::uint8_t> (block[fileblock::kFurtherBlockCountOffset]) : 0;
    exporting.blocksSent = 0;
    exporting.active = true;
    exporting.endMarkerSent = false;
    exporting.abortedByCancel = false;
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

    // A cancel during the query ends the export here when the device had room for it;
    // any other answer is reported as it is, the export would not have happened anyway.
    auto& exporting = project ? projectExport : chordsetExport;
    const bool cancelled = exporting.cancelRequested.exchange (false);
    if (bytes.getSize() != 1)
    {
        report (resultcode::kWrongSize);
        return;
    }
    switch (static_cast<std::uint8_t> (bytes[0]))
    {
        case kRoom:
            if (cancelled)
                reportCancelled (project ? datatype::kExportProjectData : datatype::kExportChordsetData);
            else if (project)
                requestExportProjectData();
            else
                requestExportChordsetData();
            return;
        case kNoRoom: report (resultcode::kNoRoom); return;
        case kBusy: report (resultcode::kBusy); return;
        default: report (resultcode::kFailure); return;
    }
}
