// Asking the device whether it has room for a project or chord set (data types 0x04,
// 0x54) and, when it has, reserving the export of the file's first block (0x05, 0x55).
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "infra/Log.h"
#include "protocol/ItemBlock.h"
#include "storage/ItemFileFormat.h"

namespace
{
    // The single status byte in the device's answer to an export query; any other value counts as
    // a failure.
    enum QueryStatus : std::uint8_t
    {
        kNoRoom = 0,
        kRoom = 1,
        kBusy = 2
    };
} // namespace

void HidSequenceManager::requestQueryExportableProject (const juce::File& file, int blockCount)
{
    // The block count goes big-endian in two bytes, and only its low 16 bits are sent: 300 gives
    // 0x01 0x2C.
    const std::uint8_t payload[] = { static_cast<std::uint8_t> ((blockCount >> 8) & 0xFF),
                                     static_cast<std::uint8_t> (blockCount & 0xFF) };
    requestQueryExportable (projectKind, file, juce::MemoryBlock (payload, sizeof (payload)));
}

void HidSequenceManager::requestQueryExportableChordset (const juce::File& file)
{
    // A chord set has no further blocks, so it asks with a count of zero.
    const std::uint8_t payload[] = { 0x00, 0x00 };
    requestQueryExportable (chordsetKind, file, juce::MemoryBlock (payload, sizeof (payload)));
}

void HidSequenceManager::requestQueryExportable (const ItemKind& kind, const juce::File& file, const juce::MemoryBlock& payload)
{
    // Each step runs on the manager's task thread. From any other thread it is posted there with
    // copies of the file and payload, and kind refers to one of the two static kinds.
    if (postedElsewhere ([this, &kind, file, payload] { requestQueryExportable (kind, file, payload); }))
        return;
    // While an export of this kind is current, a second query is refused.
    if (requestor->getCurrentDataType() == kind.exportType)
    {
        infra::debugText (kind.exportRunningText);
        return;
    }
    (this->*kind.exporting).source = file;
    // The source is stored now so that requestExport() can read it once the device answers that it
    // has room.
    requestor->setReservation (kind.queryType, payload, requestpriority::kEdit);
}

void HidSequenceManager::requestExportProjectData()
{
    requestExport (projectKind);
}

void HidSequenceManager::requestExportChordsetData()
{
    requestExport (chordsetKind);
}

void HidSequenceManager::requestExport (const ItemKind& kind)
{
    if (postedElsewhere ([this, &kind] { requestExport (kind); }))
        return;
    auto& exporting = this->*kind.exporting;
    // A cancel made during the query stops the export before block 0 is even read.
    if (exporting.cancelRequested.load())
    {
        infra::debugText (kind.exportCancelledText);
        return;
    }
    // Only a whole, signed block 0 goes to the device.
    juce::MemoryBlock block;
    if (! ItemFileFormat::readWholeBlockAt (exporting.source, 0, block) || ! itemblock::isFirstBlock (block))
    {
        callListeners ([&kind] (HidSequenceManagerListener& l) { (l.*kind.readFileErrorOccurred)(); });
        return;
    }
    // Only a project counts its further blocks, read from block 0; onExportAnswer() then sends one
    // per answer.
    exporting.blocksToSend = kind.hasFurtherBlocks ? itemblock::furtherBlockCount (block) : 0;
    exporting.blocksSent = 0;
    // active lets requestBecameCurrent() announce the transfer once, when block 0 becomes current.
    exporting.active = true;
    exporting.endMarkerSent = false;
    requestor->setReservation (kind.exportType, block, requestpriority::kBlocks);
}

void HidSequenceManager::onExportQueryAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes)
{
    // The query request ends before its answer is handled, so a new reservation for the export can
    // follow.
    endRequest();
    if (bytes.getSize() != 1)
    {
        report (kind.queryResponsed, resultcode::kWrongSize);
        return;
    }
    switch (static_cast<std::uint8_t> (bytes[0]))
    {
        // Room starts the export straight away, on this same task thread.
        case kRoom: requestExport (kind); return;
        case kNoRoom: report (kind.queryResponsed, resultcode::kNoRoom); return;
        case kBusy: report (kind.queryResponsed, resultcode::kBusy); return;
        default: report (kind.queryResponsed, resultcode::kFailure); return;
    }
}
