#pragma once
// The request layer between the pages and the transfer engine. Pages call the request
// operations from any thread; each one posts itself to the "HidSequenceManager" task
// thread, where all request state lives, builds its block and reserves it in the
// requestor. The engine's callbacks are posted there too. Answers are interpreted by
// the handler of their data type (one source file per request family; the dispatch is
// handleAnswer in HidSequenceManager.cpp) and reported to every listener, from the
// last registered to the first.
//
// Threads: addListener, the "SendRequest" action and the progress timers on the
// message thread; isConnected, getProgress, isFinished and getTransferWatch from any
// thread. When a request becomes current the requestor thread clears the finished flag
// before the request is sent, so an answer that comes before the message thread runs
// is never undone.
// Created by getInstance (at start-up, after the engine, then registered as the
// engine's listener); deleted by the framework's deleted-at-shutdown list after the
// engine has been stopped and deleted, or by deleteInstance.
#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "HidSequenceManagerListener.h"
#include "HidSequenceRequestor.h"
#include "PatternConverter.h"
#include "devicelink/engine/HidDeviceManager.h"
#include "infra/TaskDrivenThread.h"

class ItemDataManager;

class HidSequenceManager : public juce::DeletedAtShutdown,
                           public infra::TaskDrivenThread,
                           public juce::MultiTimer,
                           public juce::ActionListener,
                           public HidDeviceManager::IHidDeviceManagerListener
{
public:
    JUCE_DECLARE_SINGLETON (HidSequenceManager, false)

    HidSequenceManager();
    ~HidSequenceManager() override;

    /** Registers a listener once; a pointer that fails the liveness check is refused. */
    void addListener (HidSequenceManagerListener* new_listener);

    /** The conversions the pattern requests run (nullptr: none, see PatternConverter). Not
        owned: it must outlive the request layer, or be replaced before it goes. Any thread;
        set it before the first pattern request. */
    void setPatternConverter (PatternConverter* converter) noexcept;

    bool isConnected() const noexcept { return connected.load(); }
    double getProgress() const noexcept { return progress.load(); }
    bool isFinished() const noexcept { return finished.load(); }

    /** What a progress window watches: the running operation's progress (0 to 1) and its
        finished flag (cleared when a delete, rename, import or export becomes current, set
        when it ends), and what its Cancel calls (requestCancel). Any thread; the values live
        as long as the request layer. */
    struct TransferWatch
    {
        const std::atomic<double>* progress;
        std::atomic<bool>* finished;
        std::function<void()> cancel;
    };
    TransferWatch getTransferWatch() noexcept;

    /** Pages clear the reservation through it when they abandon an operation. */
    HidSequenceRequestor& getRequestor() noexcept { return *requestor; }

    /** Cancels the project or chord-set import or export in whatever phase it is: a
        request still waiting is withdrawn, a query or transfer on its way stops at its next
        step (reported through transferCancelled). Other requests are not affected. */
    void requestCancel();

    /** Gives up the request on its way, as a caller does whose device stopped answering
        (after ending the engine's transfers, HidDeviceManager::abandonTransfers): the
        request ends as a reset ends it (an import's partial file removed), with no
        callback, so that the next request is sent. Any thread. */
    void abandonCurrentRequest();

    // The device's project and chord-set lists (ListRequests.cpp).
    void requestGetProjectInfo();
    void requestGetChordsetInfo();

    // Project and chord-set imports, device to computer (ImportRequests.cpp).
    void requestImportProjectData (std::uint8_t number);
    void requestImportChordsetData (std::uint8_t number);
    /** The same into the folder given rather than the data directory (which the command
        line leaves as the user set it). */
    void requestImportProjectData (std::uint8_t number, const juce::File& folder);
    void requestImportChordsetData (std::uint8_t number, const juce::File& folder);

    // The device's current pattern, to a MIDI file and from one (PatternRequests.cpp).
    void requestGetPatternInfo();
    void requestImportPatternData();
    /** The same pattern fetch for the pattern page's preview, quiet: its answer is rendered
        for drawing, not into a file, and whatever becomes of it, a link error included,
        is reported through patternPreviewResponsed alone. It waits behind anything the
        user asked for and gives way to it, and a question waiting gives way to it. */
    void requestPatternPreview();
    void requestQueryExportablePattern (const juce::File& midiFile);
    void requestExportPatternData();

    // Delete and rename (ItemEditRequests.cpp).
    void requestDeleteProject (std::uint8_t number);
    void requestRenameProject (std::uint8_t number, const juce::String& name);
    void requestDeleteChordset (std::uint8_t number);
    void requestRenameChordset (std::uint8_t number, const juce::String& name);

    // Queries before an export, and the exports they lead to (ExportQueryRequests.cpp).
    void requestQueryExportableProject (const juce::File& file, int blockCount);
    void requestQueryExportableChordset (const juce::File& file);
    void requestExportProjectData();
    void requestExportChordsetData();

    // The transfer engine's callbacks (any thread).
    void onHidConnected (juce::StringArray& connectedIds) override;
    void onHidDisconnected (juce::StringArray& goneIds) override;
    void onHidSendCompleted (HidDeviceManager::eResult result) override;
    void onHidRecvStarted() override;
    void onHidRecvCompleted (HidDeviceManager::eResult result, std::uint8_t dataType, const juce::MemoryBlock& bytes) override;

    enum TimerId
    {
        kImportProgressTimer = 0,
        kExportProgressTimer = 1,
        kVersionTimeoutTimer = 2
    };
    static constexpr int kProgressIntervalMs = 100;
    static constexpr int kVersionTimeoutMs = 300000;

private:
    struct ItemImport;
    struct ItemExport;
    struct ItemKind;
    /** The posting rule: false on the task thread; otherwise posts f there and returns true. */
    bool postedElsewhere (std::function<void()> f);
    void callListeners (const std::function<void (HidSequenceManagerListener&)>& call);

    void endRequest();
    void resetRequest();
    /** The cancel flag of a transfer (0x03, 0x05, 0x53, 0x55); null for other data types. */
    std::atomic<bool>* cancelFlagOf (std::uint8_t transfer);
    /** A cancel stopped the transfer: its flag cleared, finished, transferCancelled. */
    void reportCancelled (std::uint8_t transfer);
    void onHidRecvCompletedInternal (HidDeviceManager::eResult result, std::uint8_t dataType, const juce::MemoryBlock& bytes);
    void handleAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes);

    // Answer handlers, on the task thread.
    void onItemEditAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes);
    void onExportQueryAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes);
    void onVersionInfoAnswer (const juce::MemoryBlock& bytes);
    void onListAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes);
    /** The kind whose query, import or export has this data type. */
    static const ItemKind& kindOf (std::uint8_t dataType);
    void requestImport (const ItemKind& kind, std::uint8_t number, const juce::File& folder);
    void onImportAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes);
    void requestQueryExportable (const ItemKind& kind, const juce::File& file, const juce::MemoryBlock& payload);
    /** True (the kind's read-file error reported) when the file is not a whole file of the
        kind; nothing is reserved then. */
    bool refuseUnfitFile (const ItemKind& kind, const juce::File& file);
    void requestExport (const ItemKind& kind);
    void onExportAnswer (const ItemKind& kind, const juce::MemoryBlock& bytes);
    void report (void (HidSequenceManagerListener::*responsed) (int), int code);
    void onPatternAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes);
    /** A link error of the current request: the preview's fetch hears of it alone, any
        other request through 'errorOccurred'. */
    void reportLinkError (std::uint8_t dataType, HidDeviceManager::eResult result, bool previewFetch,
                          void (HidSequenceManagerListener::*errorOccurred) (std::uint8_t, HidDeviceManager::eResult));
    /** The two-byte answer to an import block: the item number, then 1 (go on) or 2 (stop). */
    void sendImportVerdict (std::uint8_t dataType, std::uint8_t number, bool goOn);

    void requestDelete (std::uint8_t dataType, std::uint8_t number);
    void requestRename (std::uint8_t dataType, std::uint8_t number, const juce::String& name);
    void setProgressForward (double value);

    /** Requestor thread: a request became current and is about to be sent. */
    void requestBecameCurrent (std::uint8_t dataType);
    /** The first request that became current and whose "SendRequest" is not yet handled. */
    std::optional<std::uint8_t> takeStartedRequest();
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback (int timerId) override;
    void updateBlockProgress (int timerId);

    juce::CriticalSection listenerLock;
    juce::Array<HidSequenceManagerListener*> listeners;

    std::atomic<double> progress { 0.0 };
    std::atomic<bool> finished { true };
    std::atomic<bool> connected { false };

    // State of the block transfers; the import requests that fill the import state
    // and the export answer handlers are added with their request families.
    /** The state of a project or chord-set import; a chord set is one block 0 and no further blocks. */
    struct ItemImport
    {
        std::atomic<bool> active { false };
        std::atomic<bool> cancelRequested { false };
        std::atomic<int> expectedBlocks { 0 }; ///< further blocks announced by block 0
        std::atomic<int> receivedBlocks { 0 };
        std::uint8_t index = 0;
        juce::File folder;               ///< task thread: where the item's file goes
        bool firstBlockReceived = false; ///< task thread
        bool writeFailed = false;        ///< task thread: the temporary file is not whole
    };
    ItemImport projectImport;

    /** The state of a project or chord-set export; a chord set has no further blocks. */
    struct ItemExport
    {
        std::atomic<bool> active { false };
        bool endMarkerSent = false;
        bool abortedByCancel = false; ///< task thread: the marker sent was the abort of a cancel
        std::atomic<bool> cancelRequested { false };
        juce::File source;
        std::atomic<int> blocksToSend { 0 }; ///< further blocks after block 0
        std::atomic<int> blocksSent { 0 };
    };
    ItemExport projectExport;

    ItemImport chordsetImport;

    ItemExport chordsetExport;

    /** What tells projects and chord sets apart in their block transfers; one of each. */
    struct ItemKind
    {
        std::uint8_t queryType, exportType, importType;
        bool hasFurtherBlocks; ///< a project's "se" blocks after block 0
        ItemImport HidSequenceManager::*import;
        ItemExport HidSequenceManager::*exporting;
        ItemDataManager* (*dataManager)();
        const char* importCancelledText;
        const char* exportCancelledText;
        const char* exportRunningText;
        void (HidSequenceManagerListener::*queryResponsed) (int);
        void (HidSequenceManagerListener::*importResponsed) (int);
        void (HidSequenceManagerListener::*exportResponsed) (int);
        void (HidSequenceManagerListener::*readFileErrorOccurred)();
    };
    static const ItemKind projectKind;
    static const ItemKind chordsetKind;

    PatternConverter noPatternConverter;
    std::atomic<PatternConverter*> patternConverter { &noPatternConverter };
    juce::File patternExportFile;              ///< task thread
    std::atomic<bool> patternImportRunning { false };

    // Requests that became current, in order, until their "SendRequest" reaches the message thread.
    juce::CriticalSection startedLock;
    std::deque<std::uint8_t> startedRequests;

    std::unique_ptr<HidSequenceRequestor> requestor;

    JUCE_DECLARE_NON_COPYABLE (HidSequenceManager)
};
