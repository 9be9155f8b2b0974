// Importing a project (data type 0x03) or a chord set (0x53) from the device. The device
// sends block 0 (and, for a project, its further "se" blocks), the computer answers each
// with a verdict (item number, 1 = taken, 2 = stop), and a final one-byte status ends the
// exchange. Blocks collect in the data manager's temporary file, which becomes a file of
// the data directory only when the whole item arrived and nothing was cancelled.
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "infra/Log.h"
#include "storage/ChordsetDataManager.h"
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

    bool beginsWith (const juce::MemoryBlock& bytes, const char* prefix, size_t length)
    {
        return bytes.getSize() >= length && std::memcmp (bytes.getData(), prefix, length) == 0;
    }

    bool isFirstBlock (const juce::MemoryBlock& bytes) { return beginsWith (bytes, "\x83\x49", 2); }

    /** A pattern block: at least 3 bytes beginning "se". */
    bool isFurtherBlock (const juce::MemoryBlock& bytes) { return bytes.getSize() >= 3 && beginsWith (bytes, "se", 2); }

    /** Moves the finished temporary file into the data directory; 174, or kDataNotWritable. */
    int takeIntoDataDirectory (ItemDataManager& data)
    {
        if (data.finishImport() != juce::File())
            return resultcode::kSuccess;
        data.deleteTemporaryFile();
        return resultcode::kDataNotWritable;
    }
} // namespace

void HidSequenceManager::requestImportProjectData (std::uint8_t number)
{
    if (postedElsewhere ([this, number] { requestImportProjectData (number); }))
        return;
    if (projectImport.cancelRequested.load())
    {
        infra::debugText ("Canceling ImportProjectData");
        return;
    }
    reserveImport (projectImport, *ProjectDataManager::getInstance(), datatype::kImportProjectData, number,
                   [this] (int code) { callListeners ([code] (HidSequenceManagerListener& l) { l.importProjectDataResponsed (code); }); });
}

void HidSequenceManager::requestImportChordsetData (std::uint8_t number)
{
    if (postedElsewhere ([this, number] { requestImportChordsetData (number); }))
        return;
    if (chordsetImport.cancelRequested.load())
    {
        infra::debugText ("Canceling ImportChordsetData");
        return;
    }
    reserveImport (chordsetImport, *ChordsetDataManager::getInstance(), datatype::kImportChordsetData, number,
                   [this] (int code) { callListeners ([code] (HidSequenceManagerListener& l) { l.importChordsetDataResponsed (code); }); });
}

void HidSequenceManager::reserveImport (ItemImport& import, ItemDataManager& data, std::uint8_t dataType,
                                        std::uint8_t number, const std::function<void (int)>& report)
{
    // Better found out now than after the whole item crossed the cable.
    if (const auto problem = data.problemWritingImport(); problem.isNotEmpty())
    {
        infra::debugText ("Import refused: " + problem);
        finished = true;
        report (resultcode::kDataNotWritable);
        return;
    }
    import.active = true;
    import.index = number;
    import.expectedBlocks = 0;
    import.receivedBlocks = 0;
    import.firstBlockReceived = false;
    import.writeFailed = false;
    const std::uint8_t payload[] = { number, 0x00 };
    requestor->setReservation (dataType, juce::MemoryBlock (payload, sizeof (payload)), requestpriority::kBlocks);
}

void HidSequenceManager::sendImportVerdict (std::uint8_t dataType, std::uint8_t number, bool goOn)
{
    const std::uint8_t verdict[] = { number, goOn ? kVerdictGoOn : kVerdictStop };
    requestor->sendDirect (dataType, juce::MemoryBlock (verdict, sizeof (verdict)));
}

void HidSequenceManager::onProjectImportAnswer (const juce::MemoryBlock& bytes)
{
    onItemImportAnswer (projectImport, *ProjectDataManager::getInstance(), datatype::kImportProjectData, true, bytes, [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.importProjectDataResponsed (code); });
    });
}

void HidSequenceManager::onChordsetImportAnswer (const juce::MemoryBlock& bytes)
{
    onItemImportAnswer (chordsetImport, *ChordsetDataManager::getInstance(), datatype::kImportChordsetData, false, bytes, [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.importChordsetDataResponsed (code); });
    });
}

void HidSequenceManager::onItemImportAnswer (ItemImport& import, ItemDataManager& data, std::uint8_t dataType,
                                             bool takesFurtherBlocks, const juce::MemoryBlock& bytes,
                                             const std::function<void (int)>& report)
{
    const auto size = bytes.getSize();
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());

    if (size == 1 && b[0] == kStatusDone)
    {
        // Only a whole item becomes a file: block 0 and every further block it
        // announced, each written, and no cancel on the way.
        // A cancel, even one after the last block, keeps the file out of the data directory.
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
        const int code = whole ? takeIntoDataDirectory (data) : resultcode::kFailure;
        stopTimer (kImportProgressTimer);
        finished = true;
        import.cancelRequested = false;
        endRequest();
        report (code);
        return;
    }
    if (size == 1)
    {
        resetRequest();
        report (codeForFailedStatus (b[0]));
        return;
    }
    if (size > 1 && (import.cancelRequested.load() || import.writeFailed))
    {
        sendImportVerdict (dataType, import.index, false);
        return;
    }

    bool written = false;
    if (isFirstBlock (bytes))
    {
        import.expectedBlocks = takesFurtherBlocks ? ProjectDataManager::patternCountOf (bytes) : 0;
        import.receivedBlocks = 0;
        import.firstBlockReceived = true;
        written = data.startTemporaryFile (bytes);
    }
    // A further block belongs after a block 0 of this import, never onto an older file.
    else if (takesFurtherBlocks && isFurtherBlock (bytes) && import.firstBlockReceived)
    {
        ++import.receivedBlocks;
        written = data.appendToTemporaryFile (bytes);
    }
    else
    {
        resetRequest();
        report (resultcode::kFailure);
        return;
    }

    if (! written)
    {
        import.writeFailed = true;
        sendImportVerdict (dataType, import.index, false);
        report (resultcode::kFailure);
        return;
    }
    sendImportVerdict (dataType, import.index, true);
}
