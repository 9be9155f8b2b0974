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

    /** Moves the finished temporary file into the data directory; 174, or 176 when that failed. */
    int takeIntoDataDirectory (ItemDataManager& data)
    {
        if (data.finishImport() != juce::File())
            return resultcode::kSuccess;
        data.deleteTemporaryFile();
        return resultcode::kFailure;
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
    projectImport.active = true;
    projectImport.index = number;
    projectImport.expectedBlocks = 0;
    projectImport.receivedBlocks = 0;
    projectImport.firstBlockReceived = false;
    projectImport.writeFailed = false;
    const std::uint8_t payload[] = { number, 0x00 };
    requestor->setReservation (datatype::kImportProjectData, juce::MemoryBlock (payload, sizeof (payload)),
                               requestpriority::kBlocks);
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
    chordsetImport.active = true;
    chordsetImport.index = number;
    chordsetImport.blockReceived = false;
    chordsetImport.writeFailed = false;
    const std::uint8_t payload[] = { number, 0x00 };
    requestor->setReservation (datatype::kImportChordsetData, juce::MemoryBlock (payload, sizeof (payload)),
                               requestpriority::kBlocks);
}

void HidSequenceManager::sendImportVerdict (std::uint8_t dataType, std::uint8_t number, bool goOn)
{
    const std::uint8_t verdict[] = { number, goOn ? kVerdictGoOn : kVerdictStop };
    requestor->sendDirect (dataType, juce::MemoryBlock (verdict, sizeof (verdict)));
}

void HidSequenceManager::onProjectImportAnswer (const juce::MemoryBlock& bytes)
{
    const auto report = [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.importProjectDataResponsed (code); });
    };
    auto& data = *ProjectDataManager::getInstance();
    const auto size = bytes.getSize();
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());

    if (size == 1 && b[0] == kStatusDone)
    {
        // Only a whole project becomes a file: block 0 and every further block it
        // announced, each written, and no cancel on the way.
        int code = resultcode::kSuccess;
        if (! projectImport.cancelRequested.load())
        {
            const bool whole = projectImport.firstBlockReceived && ! projectImport.writeFailed
                               && projectImport.receivedBlocks.load() == projectImport.expectedBlocks.load();
            code = whole ? takeIntoDataDirectory (data) : resultcode::kFailure;
        }
        stopTimer (kImportProgressTimer);
        finished = true;
        projectImport.cancelRequested = false;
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
    if (size > 1 && (projectImport.cancelRequested.load() || projectImport.writeFailed))
    {
        sendImportVerdict (datatype::kImportProjectData, projectImport.index, false);
        return;
    }
    if (isFirstBlock (bytes))
    {
        projectImport.expectedBlocks = ProjectDataManager::patternCountOf (bytes);
        projectImport.receivedBlocks = 0;
        projectImport.firstBlockReceived = true;
        if (! data.startTemporaryFile (bytes))
        {
            projectImport.writeFailed = true;
            sendImportVerdict (datatype::kImportProjectData, projectImport.index, false);
            report (resultcode::kFailure);
            return;
        }
        sendImportVerdict (datatype::kImportProjectData, projectImport.index, true);
        return;
    }
    // A further block belongs after a block 0 of this import, never onto an older file.
    if (isFurtherBlock (bytes) && projectImport.firstBlockReceived)
    {
        ++projectImport.receivedBlocks;
        if (! data.appendToTemporaryFile (bytes))
        {
            projectImport.writeFailed = true;
            sendImportVerdict (datatype::kImportProjectData, projectImport.index, false);
            report (resultcode::kFailure);
            return;
        }
        sendImportVerdict (datatype::kImportProjectData, projectImport.index, true);
        return;
    }
    resetRequest();
    report (resultcode::kFailure);
}

void HidSequenceManager::onChordsetImportAnswer (const juce::MemoryBlock& bytes)
{
    const auto report = [this] (int code) {
        callListeners ([code] (HidSequenceManagerListener& l) { l.importChordsetDataResponsed (code); });
    };
    auto& data = *ChordsetDataManager::getInstance();
    const auto size = bytes.getSize();
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());

    if (size == 1 && b[0] == kStatusDone)
    {
        int code = resultcode::kSuccess;
        if (! chordsetImport.cancelRequested.load())
        {
            const bool whole = chordsetImport.blockReceived && ! chordsetImport.writeFailed;
            code = whole ? takeIntoDataDirectory (data) : resultcode::kFailure;
        }
        stopTimer (kImportProgressTimer);
        finished = true;
        chordsetImport.cancelRequested = false;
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
    if (size > 1 && (chordsetImport.cancelRequested.load() || chordsetImport.writeFailed))
    {
        sendImportVerdict (datatype::kImportChordsetData, chordsetImport.index, false);
        return;
    }
    if (! isFirstBlock (bytes))
    {
        resetRequest();
        report (resultcode::kFailure);
        return;
    }
    chordsetImport.blockReceived = true;
    if (! data.startTemporaryFile (bytes))
    {
        chordsetImport.writeFailed = true;
        sendImportVerdict (datatype::kImportChordsetData, chordsetImport.index, false);
        report (resultcode::kFailure);
        return;
    }
    sendImportVerdict (datatype::kImportChordsetData, chordsetImport.index, true);
}
