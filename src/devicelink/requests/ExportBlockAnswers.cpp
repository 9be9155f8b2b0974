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

void HidSequenceManager::onExportAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes)
{
    auto& exporting = this->*kind.exporting;
    const auto dataType = kind.exportType;
    if (const int code = failureCode (bytes); code != 0)
    {
        resetRequest();
        report (kind.exportResponsed, code);
        return;
    }
    if (exporting.endMarkerSent)
    {
        resetRequest();
        report (kind.exportResponsed, resultcode::kSuccess);
        return;
    }

    const int sent = exporting.blocksSent.load();
    if (sent >= exporting.blocksToSend.load())
    {
        requestor->sendDirect (dataType, marker (kEndMarker));
        exporting.endMarkerSent = true;
        return;
    }

    // Only a project has further blocks.
    juce::MemoryBlock block;
    if (! ProjectDataManager::readPatternBlock (exporting.source, block, sent))
    {
        requestor->sendDirect (dataType, marker (kAbortMarker));
        exporting.endMarkerSent = true;
        callListeners ([&kind] (HidSequenceManagerListener& l) { (l.*kind.readFileErrorOccurred)(); });
        return;
    }
    if (exporting.cancelRequested.load())
    {
        requestor->sendDirect (dataType, marker (kAbortMarker));
        exporting.endMarkerSent = true;
        return;
    }
    requestor->sendDirect (dataType, block);
    exporting.blocksSent = sent + 1;
}
