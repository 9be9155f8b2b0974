// The device's answers while a project (data type 0x05) or chord set (0x55) is exported
// to it: one status byte per block. A project's further "se" blocks go out one per
// answer, then the end marker 0x00 (or the abort marker 0x01 on a cancel or a block that
// cannot be read); the answer to the marker decides the result.
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "storage/ProjectDataManager.h"

namespace
{
    constexpr std::uint8_t kStatusRefused = 0;
    constexpr std::uint8_t kStatusGoOn = 1;
    constexpr std::uint8_t kEndMarker = 0x00;
    constexpr std::uint8_t kAbortMarker = 0x01;

    juce::MemoryBlock marker (std::uint8_t value) { return juce::MemoryBlock (&value, 1); }

    /** The code of an answer that ends the export early, or 0 when the export goes on. */
    int failureCode (const juce::MemoryBlock& bytes)
    {
        if (bytes.getSize() != 1)
            return resultcode::kWrongSize;
        const auto status = static_cast<std::uint8_t> (bytes[0]);
        if (status == kStatusGoOn)
            return 0;
        return status == kStatusRefused ? resultcode::kRefused : resultcode::kFailure;
    }
} // namespace

void HidSequenceManager::onProjectExportAnswer (const juce::MemoryBlock& bytes)
{
    const auto report = [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.exportProjectDataResponsed (code); });
    };

    if (const int code = failureCode (bytes); code != 0)
    {
        resetRequest();
        report (code);
        return;
    }
    if (projectExport.endMarkerSent)
    {
        resetRequest();
        report (resultcode::kSuccess);
        return;
    }

    const int sent = projectExport.blocksSent.load();
    if (sent >= projectExport.blocksToSend.load())
    {
        requestor->sendDirect (datatype::kExportProjectData, marker (kEndMarker));
        projectExport.endMarkerSent = true;
        return;
    }

    juce::MemoryBlock block;
    if (! ProjectDataManager::readPatternBlock (projectExport.source, block, sent))
    {
        requestor->sendDirect (datatype::kExportProjectData, marker (kAbortMarker));
        projectExport.endMarkerSent = true;
        callListeners ([] (HidSequenceManagerListener& l) { l.readProjectFileErrorOccurred(); });
        return;
    }
    if (projectExport.cancelRequested.load())
    {
        requestor->sendDirect (datatype::kExportProjectData, marker (kAbortMarker));
        projectExport.endMarkerSent = true;
        return;
    }
    requestor->sendDirect (datatype::kExportProjectData, block);
    projectExport.blocksSent = sent + 1;
}

void HidSequenceManager::onChordsetExportAnswer (const juce::MemoryBlock& bytes)
{
    const auto report = [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.exportChordsetDataResponsed (code); });
    };

    if (const int code = failureCode (bytes); code != 0)
    {
        resetRequest();
        report (code);
        return;
    }
    if (chordsetExport.endMarkerSent)
    {
        resetRequest();
        report (resultcode::kSuccess);
        return;
    }
    requestor->sendDirect (datatype::kExportChordsetData, marker (kEndMarker));
    chordsetExport.endMarkerSent = true;
}
