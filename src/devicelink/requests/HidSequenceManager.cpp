/*
 * Runs the request sequence with the device for the user interface. It is a singleton with its own
 * task thread, and the entry points re-post themselves there through postedElsewhere(); a
 * requestor thread sends the reserved requests. Link results come in through onHidSendCompleted()
 * and onHidRecvCompleted(), and answers are dispatched by data type to the handler for each
 * request family. resetRequest() clears the state of whatever is current and then ends the
 * request. When an announced request becomes current, requestBecameCurrent() queues it. The
 * requestor's broadcast on the message thread later pops it, starts a progress timer and tells the
 * listeners. Listeners are called with no lock held, on whichever thread handled the event.
 */
#include "HidSequenceManager.h"

#include "RequestCodes.h"
#include "devicelink/engine/FunctionTask.h"
#include "infra/Log.h"
#include "infra/ThreadChecks.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ProjectDataManager.h"

#include <limits>

JUCE_IMPLEMENT_SINGLETON (HidSequenceManager)

HidSequenceManager::HidSequenceManager()
    : infra::TaskDrivenThread ("HidSequenceManager"),
      requestor (std::make_unique<HidSequenceRequestor> (HidSequenceRequestor::Sender(),
                                                         [this] (std::uint8_t dataType) { requestBecameCurrent (dataType); }))
{
    stopTimeoutMs = 10000;
    requestor->startThread (infra::toThreadPriority (0));
    startTaskThread (infra::clampThreadPriority (0, "HidSequenceManager::HidSequenceManager"));
    // From here on the requestor's broadcasts reach actionListenerCallback().
    requestor->addActionListener (this);
}

HidSequenceManager::~HidSequenceManager()
{
    // The timers stop first, so that no callback on the message thread reaches the requestor while
    // it is being torn down.
    stopTimer (kExportProgressTimer);
    stopTimer (kImportProgressTimer);
    stopTimer (kVersionTimeoutTimer);
    // The task thread stops before the requestor goes: its tasks use the requestor.
    if (! stopThread (10000))
        QVT_FAIL();
    requestor->removeActionListener (this);
    requestor.reset();
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.clear();
    }
    // Clears the singleton's pointer so that getInstance() can create a fresh manager later.
    clearSingletonInstance();
}

void HidSequenceManager::addListener (HidSequenceManagerListener* new_listener)
{
    QVT_ASSERT_MESSAGE_THREAD
    if (! QVT_ASSERT (QVT_EXISTS (new_listener)))
        return;
    const juce::ScopedLock sl (listenerLock);
    // A listener added twice is kept only once.
    listeners.addIfNotAlreadyThere (new_listener);
}

// Returns false only on the task thread, where the caller carries on. Elsewhere the call becomes a
// task, and the caller must return at once.
bool HidSequenceManager::postedElsewhere (std::function<void()> f)
{
    if (isOwnThread())
        return false;
    postTask (new FunctionTask (std::move (f)));
    return true;
}

void HidSequenceManager::callListeners (const std::function<void (HidSequenceManagerListener&)>& call)
{
    // From the last registered to the first; the array is re-read for every call, so a
    // listener that disappears during the pass is skipped.
    for (int i = std::numeric_limits<int>::max();;)
    {
        HidSequenceManagerListener* listener = nullptr;
        {
            const juce::ScopedLock sl (listenerLock);
            // i starts at the maximum so that the first pass takes the last index. With three
            // listeners i goes 2, 1, 0 and then -1 ends the loop; if one is removed while i is 2,
            // the next pass takes min(2, 2) - 1 = 1.
            i = std::min (i, listeners.size()) - 1;
            if (i < 0)
                return;
            listener = listeners.getUnchecked (i);
        }
        // A null entry is passed over without a call.
        if (listener != nullptr)
            call (*listener);
    }
}

// Each kind is the table behind the shared steps: its query, export and import data types, whether
// further blocks follow block 0, its import and export state members, its data manager, its log
// texts and its listener callbacks.
const HidSequenceManager::ItemKind HidSequenceManager::projectKind {
    datatype::kQueryExportProject, datatype::kExportProjectData, datatype::kImportProjectData, true,
    &HidSequenceManager::projectImport, &HidSequenceManager::projectExport,
    [] () -> ItemDataManager* { return ProjectDataManager::getInstance(); },
    "Canceling ImportProjectData", "Canceling ExportProjectData", "Requested ExportProjectData",
    &HidSequenceManagerListener::queryExportProjectResponsed, &HidSequenceManagerListener::importProjectDataResponsed,
    &HidSequenceManagerListener::exportProjectDataResponsed, &HidSequenceManagerListener::readProjectFileErrorOccurred
};

const HidSequenceManager::ItemKind HidSequenceManager::chordsetKind {
    datatype::kQueryExportChordset, datatype::kExportChordsetData, datatype::kImportChordsetData, false,
    &HidSequenceManager::chordsetImport, &HidSequenceManager::chordsetExport,
    [] () -> ItemDataManager* { return ChordsetDataManager::getInstance(); },
    "Canceling ImportChordsetData", "Canceling ExportChordsetData", "Requested ExportChordsetData",
    &HidSequenceManagerListener::queryExportChordsetResponsed, &HidSequenceManagerListener::importChordsetDataResponsed,
    &HidSequenceManagerListener::exportChordsetDataResponsed, &HidSequenceManagerListener::readChordsetFileErrorOccurred
};

const HidSequenceManager::ItemKind& HidSequenceManager::kindOf (std::uint8_t dataType)
{
    // Project data types are 0x00 to 0x05, chord-set data types 0x50 to 0x55.
    return dataType < datatype::kGetPatternInfo ? projectKind : chordsetKind;
}

// Delivers one result code to every listener through the given listener method.
void HidSequenceManager::report (void (HidSequenceManagerListener::*responsed) (int), int code)
{
    callListeners ([responsed, code] (HidSequenceManagerListener& l) { (l.*responsed) (code); });
}

// With progress at 0.4, a value of 0.3 is ignored, 0.5 is taken and 1.2 is ignored; only
// requestBecameCurrent() sets it back to zero.
void HidSequenceManager::setProgressForward (double value)
{
    // Progress never goes backwards within an operation.
    if (value >= progress.load() && value <= 1.0)
        progress = value;
}

//==============================================================================
void HidSequenceManager::endRequest()
{
    requestor->endCurrent();
}

void HidSequenceManager::abandonCurrentRequest()
{
    if (postedElsewhere ([this] { abandonCurrentRequest(); }))
        return;
    // When no request is current, there is nothing to reset.
    if (requestor->getCurrentDataType() != datatype::kNone)
        resetRequest();
}

void HidSequenceManager::resetRequest()
{
    // Each transfer stops its progress timer and clears its own cancel flag so that the next
    // transfer of that kind starts uncancelled. finished is set in every case.
    switch (requestor->getCurrentDataType())
    {
        case datatype::kImportProjectData:
            stopTimer (kImportProgressTimer);
            finished = true;
            projectImport.cancelRequested = false;
            // The blocks that did arrive are no item: a later import starts afresh anyway.
            projectKind.dataManager()->deleteTemporaryFile();
            break;
        case datatype::kExportProjectData:
            stopTimer (kExportProgressTimer);
            finished = true;
            // Cleared so that the next export does not count its first answer as the answer to an
            // end marker.
            projectExport.endMarkerSent = false;
            projectExport.cancelRequested = false;
            break;
        case datatype::kImportChordsetData:
            stopTimer (kImportProgressTimer);
            finished = true;
            chordsetImport.cancelRequested = false;
            chordsetKind.dataManager()->deleteTemporaryFile();
            break;
        case datatype::kExportChordsetData:
            stopTimer (kExportProgressTimer);
            finished = true;
            chordsetExport.endMarkerSent = false;
            chordsetExport.cancelRequested = false;
            break;
        // A cancel made during a query must not outlive it into the next export.
        case datatype::kQueryExportProject:
            finished = true;
            projectExport.cancelRequested = false;
            break;
        case datatype::kQueryExportChordset:
            finished = true;
            chordsetExport.cancelRequested = false;
            break;
        default:
            finished = true;
            break;
    }
    // The switch above reads the current data type, so it runs before the request is ended here.
    endRequest();
}

namespace
{
    /** The import or export a request belongs to: an export query counts as the start of
        its export. 0xFF for requests that are not item transfers. */
    std::uint8_t transferOf (std::uint8_t dataType)
    {
        // For example, kQueryExportChordset maps to kExportChordsetData, so a cancel during the
        // query counts as a cancel of that export.
        switch (dataType)
        {
            case datatype::kImportProjectData:
            case datatype::kImportChordsetData:
            case datatype::kExportProjectData:
            case datatype::kExportChordsetData: return dataType;
            case datatype::kQueryExportProject: return datatype::kExportProjectData;
            case datatype::kQueryExportChordset: return datatype::kExportChordsetData;
            default: return datatype::kNone;
        }
    }
} // namespace

// Returns nullptr for anything that is not a transfer, so callers can test the result directly.
std::atomic<bool>* HidSequenceManager::cancelFlagOf (std::uint8_t transfer)
{
    switch (transfer)
    {
        case datatype::kImportProjectData: return &projectImport.cancelRequested;
        case datatype::kImportChordsetData: return &chordsetImport.cancelRequested;
        case datatype::kExportProjectData: return &projectExport.cancelRequested;
        case datatype::kExportChordsetData: return &chordsetExport.cancelRequested;
        default: return nullptr;
    }
}

void HidSequenceManager::requestCancel()
{
    if (postedElsewhere ([this] { requestCancel(); }))
        return;
    // A transfer still waiting for its turn is withdrawn: the device never hears of it.
    const auto withdrawn = requestor->withdrawReservation ([] (std::uint8_t t) { return transferOf (t) != datatype::kNone; });
    if (withdrawn != datatype::kNone)
    {
        // A withdrawn query is reported as a cancel of its export.
        const auto transfer = transferOf (withdrawn);
        if (transfer == datatype::kImportProjectData)
            projectImport.active = false;
        else if (transfer == datatype::kImportChordsetData)
            chordsetImport.active = false;
        else if (withdrawn == datatype::kExportProjectData)
            projectExport.active = false;
        else if (withdrawn == datatype::kExportChordsetData)
            chordsetExport.active = false;
        // The cancel is reported at once, because no step of the withdrawn transfer will ever run
        // to see a flag.
        reportCancelled (transfer);
        return;
    }
    // A running one (its query included) stops at its next step.
    if (auto* flag = cancelFlagOf (transferOf (requestor->getCurrentDataType())))
        *flag = true;
}

void HidSequenceManager::reportCancelled (std::uint8_t transfer)
{
    // The flag is cleared so that it cannot stop a later transfer of the same kind.
    if (auto* flag = cancelFlagOf (transfer))
        *flag = false;
    // finished tells progress watchers that the transfer is over.
    finished = true;
    infra::debugText (HidSequenceRequestor::timePrefix() + juce::String::formatted ("transferCancelled dataType => 0x%02x", transfer));
    callListeners ([transfer] (HidSequenceManagerListener& l) { l.transferCancelled (transfer); });
}

//==============================================================================
void HidSequenceManager::onHidConnected (juce::StringArray& connectedIds)
{
    juce::ignoreUnused (connectedIds);
    // The posted task passes its own empty array, so the caller's array is not referenced after
    // this returns.
    if (postedElsewhere ([this] { juce::StringArray none; onHidConnected (none); }))
        return;
    connected = true;
    // Reservations left from before the connection are dropped, and nothing counts as current.
    requestor->clearReservation();
    requestor->setCurrentDataType (datatype::kNone);
    callListeners ([] (HidSequenceManagerListener& l) { l.connectionChanged(); });
}

void HidSequenceManager::onHidDisconnected (juce::StringArray& goneIds)
{
    juce::ignoreUnused (goneIds);
    if (postedElsewhere ([this] { juce::StringArray none; onHidDisconnected (none); }))
        return;
    connected = false;
    // Whatever was running is reset first, which stops its timer and deletes a partial import
    // file.
    resetRequest();
    requestor->clearReservation();
    requestor->setCurrentDataType (datatype::kNone);
    callListeners ([] (HidSequenceManagerListener& l) { l.connectionChanged(); });
}

void HidSequenceManager::onHidSendCompleted (HidDeviceManager::eResult result)
{
    if (postedElsewhere ([this, result] { onHidSendCompleted (result); }))
        return;
    const auto current = requestor->getCurrentDataType();
    const auto prefix = HidSequenceRequestor::timePrefix();
    if (result == HidDeviceManager::kResultSuccess)
    {
        infra::debugText (prefix + juce::String::formatted ("sendReqSuccess dataType => 0x%02x", current));
        // Only the version request waits under a timeout; its answer or the timer ends it.
        if (current == datatype::kGetVersionInfo)
            startTimer (kVersionTimeoutTimer, kVersionTimeoutMs);
        return;
    }
    if (result == HidDeviceManager::kResultCancel)
    {
        infra::debugText (prefix + juce::String::formatted ("sendReqCancel dataType => 0x%02x", current));
        resetRequest();
        return;
    }
    infra::debugText (prefix + juce::String::formatted ("sendReqError dataType => 0x%02x", current));
    // Read before resetRequest(), which ends the request this tag belongs to.
    const bool previewFetch = requestor->getCurrentTag() == requesttag::kPatternPreview;
    resetRequest();
    reportLinkError (current, result, previewFetch, &HidSequenceManagerListener::sendErrorOccurred);
}

void HidSequenceManager::reportLinkError (std::uint8_t dataType, HidDeviceManager::eResult result, bool previewFetch,
                                          void (HidSequenceManagerListener::*errorOccurred) (std::uint8_t, HidDeviceManager::eResult))
{
    // A failed preview fetch is reported through the preview callback with kFailure instead of
    // through the error callback.
    if (previewFetch)
        callListeners ([result] (HidSequenceManagerListener& l) { l.patternPreviewResponsed (resultcode::kFailure, result); });
    else
        callListeners ([errorOccurred, dataType, result] (HidSequenceManagerListener& l) { (l.*errorOccurred) (dataType, result); });
}

void HidSequenceManager::onHidRecvStarted()
{
    if (postedElsewhere ([this] { onHidRecvStarted(); }))
        return;
    infra::debugText (HidSequenceRequestor::timePrefix()
                      + juce::String::formatted ("recvResStart dataType => 0x%02x", requestor->getCurrentDataType()));
}

void HidSequenceManager::onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // The posted task calls the internal handler directly, with the bytes captured by copy.
    if (postedElsewhere ([this, result, dataType, bytes] { onHidRecvCompletedInternal (result, dataType, bytes); }))
        return;
    onHidRecvCompletedInternal (result, dataType, bytes);
}

void HidSequenceManager::onHidRecvCompletedInternal (HidDeviceManager::eResult result, std::uint8_t dataType,
                                                     const juce::MemoryBlock& bytes)
{
    const auto prefix = HidSequenceRequestor::timePrefix();
    if (result == HidDeviceManager::kResultSuccess)
    {
        infra::debugText (prefix + juce::String::formatted ("recvResSuccess dataType => 0x%02x", dataType));
        // On success the answer goes to its handler, and each handler decides itself whether and
        // how the request ends.
        handleAnswer (dataType, bytes);
        return;
    }
    if (result == HidDeviceManager::kResultCancel)
    {
        infra::debugText (prefix + juce::String::formatted ("recvResCancel dataType => 0x%02x", dataType));
        // A cancelled receive resets the request without telling any listener.
        resetRequest();
        return;
    }
    infra::debugText (prefix + juce::String::formatted ("recvResError dataType => 0x%02x", dataType));
    const bool previewFetch = requestor->getCurrentTag() == requesttag::kPatternPreview;
    resetRequest();
    reportLinkError (dataType, result, previewFetch, &HidSequenceManagerListener::receiveErrorOccurred);
}

void HidSequenceManager::handleAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // One line per request family; data types without a handler are ignored.
    switch (dataType)
    {
        case datatype::kDeleteProject:
        case datatype::kRenameProject:
        case datatype::kDeleteChordset:
        case datatype::kRenameChordset: onItemEditAnswer (dataType, bytes); break;
        case datatype::kQueryExportProject:
        case datatype::kQueryExportChordset: onExportQueryAnswer (kindOf (dataType), bytes); break;
        case datatype::kGetProjectInfo:
        case datatype::kGetChordsetInfo: onListAnswer (dataType, bytes); break;
        case datatype::kImportProjectData:
        case datatype::kImportChordsetData: onImportAnswer (kindOf (dataType), bytes); break;
        case datatype::kExportProjectData:
        case datatype::kExportChordsetData: onExportAnswer (kindOf (dataType), bytes); break;
        case datatype::kGetPatternInfo:
        case datatype::kImportPatternData:
        case datatype::kQueryExportPattern:
        case datatype::kExportPatternData: onPatternAnswer (dataType, bytes); break;
        case datatype::kGetVersionInfo: onVersionInfoAnswer (bytes); break;
        default: break;
    }
}

void HidSequenceManager::onVersionInfoAnswer (const juce::MemoryBlock&)
{
    // Any answer in time will do; what it carries is not read.
    stopTimer (kVersionTimeoutTimer);
    endRequest();
}

//==============================================================================
namespace
{
    using StartedCallback = void (HidSequenceManagerListener::*)();

    /** The listener call that announces a request of this data type; nullptr for requests
        that are not announced. */
    StartedCallback startedCallbackFor (std::uint8_t dataType)
    {
        // Query, listing, pattern and version requests are never announced.
        switch (dataType)
        {
            case datatype::kDeleteProject: return &HidSequenceManagerListener::deleteProjectRequestStarted;
            case datatype::kRenameProject: return &HidSequenceManagerListener::renameProjectRequestStarted;
            case datatype::kDeleteChordset: return &HidSequenceManagerListener::deleteChordsetRequestStarted;
            case datatype::kRenameChordset: return &HidSequenceManagerListener::renameChordsetRequestStarted;
            case datatype::kImportProjectData: return &HidSequenceManagerListener::importProjectDataRequestStarted;
            case datatype::kExportProjectData: return &HidSequenceManagerListener::exportProjectDataRequestStarted;
            case datatype::kImportChordsetData: return &HidSequenceManagerListener::importChordsetDataRequestStarted;
            case datatype::kExportChordsetData: return &HidSequenceManagerListener::exportChordsetDataRequestStarted;
            default: return nullptr;
        }
    }
} // namespace

HidSequenceManager::TransferWatch HidSequenceManager::getTransferWatch() noexcept
{
    // The watch shares the progress and finished values. Cancelling through it calls
    // requestCancel(), which posts itself to the task thread when called from elsewhere.
    return { &progress, &finished, [this] { requestCancel(); } };
}

void HidSequenceManager::requestBecameCurrent (std::uint8_t dataType)
{
    // Types that are not announced are not queued at all.
    if (startedCallbackFor (dataType) == nullptr)
        return;

    // A block transfer is announced once, at its first block, and not when it was
    // cancelled before it went out.
    const auto& kind = kindOf (dataType);
    const bool importing = dataType == kind.importType;
    if (importing || dataType == kind.exportType)
    {
        auto& active = importing ? (this->*kind.import).active : (this->*kind.exporting).active;
        const auto& cancelled = importing ? (this->*kind.import).cancelRequested : (this->*kind.exporting).cancelRequested;
        // A transfer that is not active or already cancelled is never announced. Clearing active
        // after the first announcement keeps the same transfer from being announced twice.
        if (! active.load() || cancelled.load())
            return;
        active = false;
    }

    // Every announced request starts with progress at zero and unfinished.
    progress = 0.0;
    finished = false;
    // The queue is filled here and emptied on the message thread, so both sides take startedLock.
    const juce::ScopedLock sl (startedLock);
    startedRequests.push_back (dataType);
}

std::optional<std::uint8_t> HidSequenceManager::takeStartedRequest()
{
    const juce::ScopedLock sl (startedLock);
    if (startedRequests.empty())
        return std::nullopt;
    const auto dataType = startedRequests.front();
    startedRequests.pop_front();
    return dataType;
}

void HidSequenceManager::actionListenerCallback (const juce::String& message)
{
    QVT_ASSERT_MESSAGE_THREAD
    if (message != HidSequenceRequestor::kSendRequestMessage)
        return;
    // Every request that became current broadcasts once, but only the announced ones were
    // queued; a queued request is announced at the first broadcast after it, even when its
    // answer has already come.
    const auto dataType = takeStartedRequest();
    if (! dataType)
        return;

    // Only imports and exports get a progress timer; the other announced requests just call their
    // listener.
    const bool importing = *dataType == datatype::kImportProjectData || *dataType == datatype::kImportChordsetData;
    const bool exporting = *dataType == datatype::kExportProjectData || *dataType == datatype::kExportChordsetData;
    // A transfer that has already ended needs no progress updates.
    if ((importing || exporting) && ! finished.load())
        startTimer (importing ? kImportProgressTimer : kExportProgressTimer, kProgressIntervalMs);
    // The callback is looked up again from the data type, and every queued type has one because
    // only those were queued.
    callListeners ([started = startedCallbackFor (*dataType)] (HidSequenceManagerListener& l) { (l.*started)(); });
}

void HidSequenceManager::updateBlockProgress (int timerId)
{
    // Without an engine, progress is left as it is.
    auto* engine = HidDeviceManager::getInstanceWithoutCreating();
    const bool importing = timerId == kImportProgressTimer;
    const int expected = importing ? projectImport.expectedBlocks.load() : projectExport.blocksToSend.load();
    const int done = importing ? projectImport.receivedBlocks.load() : projectExport.blocksSent.load();
    // When there are no blocks to count, or all of them are counted, progress is not moved.
    if (expected == 0 || expected == done || engine == nullptr)
        return;
    const double blockProgress = importing ? engine->getRecvProgress() : engine->getSendProgress();
    // With 10 blocks, 3 done and the current block half transferred, progress is 3 / 10 + 0.5 / 10
    // = 0.35.
    setProgressForward (static_cast<double> (done) / expected + blockProgress / expected);
}

void HidSequenceManager::timerCallback (int timerId)
{
    QVT_ASSERT_MESSAGE_THREAD
    switch (timerId)
    {
        case kImportProgressTimer:
        case kExportProgressTimer: updateBlockProgress (timerId); break;
        case kVersionTimeoutTimer:
            // With no answer in time, the request ends and listeners get kVersionTimeout.
            stopTimer (kVersionTimeoutTimer);
            endRequest();
            callListeners ([] (HidSequenceManagerListener& l) { l.getVersionInfoResponsed (resultcode::kVersionTimeout); });
            break;
        default: break;
    }
}
