// Importing a project (data type 0x03) or a chord set (0x53) from the device. The device
// sends block 0 (and, for a project, its further "se" blocks), the computer answers each
// with a verdict (item number, 1 = taken, 2 = stop), and a final one-byte status ends the
// exchange. Blocks collect in the data manager's temporary file, which becomes a file of
// the target folder (the data directory unless the caller names another) only when the
// whole item arrived and nothing was cancelled.
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "infra/Log.h"
#include "protocol/ItemBlock.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"

namespace
{
    constexpr std::uint8_t kVerdictGoOn = 1;
    constexpr std::uint8_t kVerdictStop = 2;

    enum FinalStatus : std::uint8_t
    {
        kStatusRefused = 0,
        kStatusDone = 1,
        kStatusBusy = 2
    };

    int codeForFailedStatus (std::uint8_t status)
    {
        switch (status)
        {
            case kStatusRefused: return resultcode::kRefused;
            case kStatusBusy: return resultcode::kBusy;
            default: return resultcode::kFailure;
        }
    }

    /** Moves the finished temporary file into the folder; 174, or kDataNotWritable. */
    int takeIntoFolder (ItemDataManager& data, const juce::File& folder)
    {
        if (data.finishImport (folder) != juce::File())
            return resultcode::kSuccess;
        data.deleteTemporaryFile();
        return resultcode::kDataNotWritable;
    }
} // namespace

void HidSequenceManager::requestImportProjectData (std::uint8_t number)
{
    requestImport (projectKind, number, DirectorySettingManager::getInstance()->getDataDirectoryFolder());
}

void HidSequenceManager::requestImportChordsetData (std::uint8_t number)
{
    requestImport (chordsetKind, number, DirectorySettingManager::getInstance()->getDataDirectoryFolder());
}

void HidSequenceManager::requestImportProjectData (std::uint8_t number, const juce::File& folder)
{
    requestImport (projectKind, number, folder);
}

void HidSequenceManager::requestImportChordsetData (std::uint8_t number, const juce::File& folder)
{
    requestImport (chordsetKind, number, folder);
}

void HidSequenceManager::requestImport (const ItemKind& kind, std::uint8_t number, const juce::File& folder)
{
    if (postedElsewhere ([this, &kind, number, folder] { requestImport (kind, number, folder); }))
        return;
    auto& import = this->*kind.import;
    if (import.cancelRequested.load())
    {
        infra::debugText (kind.importCancelledText);
        return;
    }
    // Better found out now than after the whole item crossed the cable.
    if (const auto problem = kind.dataManager()->problemWritingImport (folder); problem.isNotEmpty())
    {
        infra::debugText ("Import refused: " + problem);
        finished = true;
        report (kind.importResponsed, resultcode::kDataNotWritable);
        return;
    }
    import.active = true;
    import.index = number;
    import.folder = folder;
    import.expectedBlocks = 0;
    import.receivedBlocks = 0;
    import.firstBlockReceived = false;
    import.writeFailed = false;
    const std::uint8_t payload[] = { number, 0x00 };
    requestor->setReservation (kind.importType, juce::MemoryBlock (payload, sizeof (payload)), requestpriority::kBlocks);
}

void HidSequenceManager::sendImportVerdict (std::uint8_t dataType, std::uint8_t number, bool goOn)
{
    const std::uint8_t verdict[] = { number, goOn ? kVerdictGoOn : kVerdictStop };
    requestor->sendDirect (dataType, juce::MemoryBlock (verdict, sizeof (verdict)));
}

void HidSequenceManager::onImportAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes)
{
    auto& import = this->*kind.import;
    auto& data = *kind.dataManager();
    const auto dataType = kind.importType;
    const auto size = bytes.getSize();
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());

    if (size == 1 && b[0] == kStatusDone)
    {
        // Only a whole item becomes a file: block 0 and every further block it
        // announced, each written, and no cancel on the way.
        // A cancel, even one after the last block, keeps the file out of the folder.
        if (import.cancelRequested.load())
        {
            stopTimer (kImportProgressTimer);
            data.deleteTemporaryFile();
            endRequest();
            reportCancelled (dataType);
            return;
        }
        const bool whole = import.firstBlockReceived && ! import.writeFailed
                           && import.receivedBlocks.load() == import.expectedBlocks.load();
        const int code = whole ? takeIntoFolder (data, import.folder) : resultcode::kFailure;
        if (! whole)
            data.deleteTemporaryFile();
        stopTimer (kImportProgressTimer);
        finished = true;
        import.cancelRequested = false;
        endRequest();
        report (kind.importResponsed, code);
        return;
    }
    if (size == 1)
    {
        resetRequest();
        report (kind.importResponsed, codeForFailedStatus (b[0]));
        return;
    }
    if (size > 1 && (import.cancelRequested.load() || import.writeFailed))
    {
        sendImportVerdict (dataType, import.index, false);
        return;
    }

    bool written = false;
    if (itemblock::isFirstBlock (bytes))
    {
        import.expectedBlocks = kind.hasFurtherBlocks ? ProjectDataManager::patternCountOf (bytes) : 0;
        import.receivedBlocks = 0;
        import.firstBlockReceived = true;
        written = data.startTemporaryFile (bytes);
    }
    // A further block belongs after a block 0 of this import, never onto an older file.
    else if (kind.hasFurtherBlocks && itemblock::isPatternBlock (bytes) && import.firstBlockReceived)
    {
        ++import.receivedBlocks;
        written = data.appendToTemporaryFile (bytes);
    }
    else
    {
        resetRequest();
        report (kind.importResponsed, resultcode::kFailure);
        return;
    }

    if (! written)
    {
        import.writeFailed = true;
        sendImportVerdict (dataType, import.index, false);
        report (kind.importResponsed, resultcode::kFailure);
        return;
    }
    sendImportVerdict (dataType, import.index, true);
}
