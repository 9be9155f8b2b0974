#pragma once
// The rules of a transfer page for one kind of item, without its window: the checks a
// user's action goes through and the order they run in, the requests that follow, and what
// each report of the request layer means for the user. TransferPage holds the widgets and
// the dialogs and shows what the controller tells it through TransferController::Display.
// quillby-cli runs the same checks in the same order (it waits for each answer itself, so
// it does not use the report handling).
//
// Threads: the thread that owns the request layer's listeners' work (the message thread;
// the command line's main thread). The page carries the request layer's reports over to
// it before it calls the handlers here.
#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

#include "FailureTexts.h"
#include "TransferBatch.h"
#include "TransferItemOps.h"

class TransferController
{
public:
    /** What the window does with the controller's verdicts. */
    class Display
    {
    public:
        virtual ~Display() = default;
        virtual void showWarning (const juce::String& title, const juce::String& text) = 0;
        /** The blinking status line; an empty text clears it. */
        virtual void showStatusLine (const juce::String& text) = 0;
        /** The device's list or figures changed: show them again. */
        virtual void deviceItemsChanged() = 0;
        /** A file appeared in or left the computer's folder. */
        virtual void computerFilesChanged() = 0;
        virtual void openProgressWindow (const juce::String& title, const juce::String& message, bool hasCancel) = 0;
        /** One window for a whole batch: its bar over the batch, its line naming the item;
            it closes when 'finished' is set. Cancel calls cancelBatch(). */
        virtual void openBatchWindow (const juce::String& title, std::shared_ptr<const TransferBatch> batch,
                                      std::atomic<bool>& finished) = 0;
        /** The device has an item named 'name' already: replace it, keep both, or skip?
            The answer goes to answerNameCollision(). 'moreFollow': the batch has more items. */
        virtual void askNameCollision (const juce::String& name, bool moreFollow) = 0;
        /** One window for a request of several steps (a delete that keeps a copy first):
            its line from 'status' (any thread), the bar from the request layer, Cancel calls
            cancelKeptCopy(); it closes when 'finished' is set. */
        virtual void openStepsWindow (const juce::String& title, std::function<juce::String()> status,
                                      std::atomic<bool>& finished) = 0;
        /** The trash could not take the files ('reason'): delete them for good? The answer
            goes to deleteComputerFilesForGood(). */
        virtual void askDeleteForGood (const juce::Array<juce::File>& files, const juce::String& reason) = 0;
    };

    /** A check that failed, with its words for the window and the command line. */
    struct Refused
    {
        failuretext::Refusal reason;
        failuretext::Text text;
    };
    using Verdict = std::optional<Refused>;

    TransferController (TransferItem item, std::unique_ptr<TransferItemOps> ops);

    const TransferItemRules& rules() const noexcept { return itemRules; }
    TransferItemOps& operations() noexcept { return *ops; }
    const TransferItemOps& operations() const noexcept { return *ops; }
    /** Where verdicts go; none (the command line) drops them. */
    void setDisplay (Display* newDisplay) noexcept { display = newDisplay; }

    //==============================================================================
    // The checks, each in the order it runs in. A rename checks the new name first (when
    // the dialog closes, or before the device is asked), then the device item, then the
    // name's freedom; a delete checks the device item; an export the name's freedom.

    /** Too long, empty, a forbidden character. */
    Verdict checkNewName (const juce::String& newName) const;
    /** Connected; not the item the device uses ('pickedId': the one the user picked);
        still on the device ('idNow': the one selected now, as the list may have changed). */
    Verdict checkDeviceItem (failuretext::Action action, int pickedId, int idNow) const;
    /** No item of the name on the device. */
    Verdict checkNameFree (failuretext::Action action, const juce::String& name) const;
    /** The folder (and the temporary folder) take a new file. */
    Verdict checkImportFolder (const juce::File& folder) const;

    //==============================================================================
    // The user's actions from the window: each runs its checks, shows a refusal, or asks
    // the device (or changes the file). False when refused or when nothing was done.

    bool importItem (int id, const juce::String& name, const juce::File& folder);
    bool exportFile (const juce::File& file, const juce::String& name, int patternCount);
    bool renameDeviceItem (int pickedId, int idNow, const juce::String& newName);
    bool deleteDeviceItem (int pickedId, int idNow);
    /** The new name was checked with checkNewName. */
    bool renameComputerFile (const juce::File& file, const juce::String& newName);
    /** Moves the files to the desktop's trash; those it cannot take are offered for
        deleting for good. False when any stays. */
    bool deleteComputerFiles (const juce::Array<juce::File>& files);
    /** Deletes the files for good, once the user said so. */
    bool deleteComputerFilesForGood (const juce::Array<juce::File>& files);

    /** Files dragged in from elsewhere: every one must be a whole file of the kind (the
        check before an export), or nothing happens and the user hears which is not. */
    bool checkDroppedFiles (const juce::Array<juce::File>& files);
    /** Copies checked files into the folder, each under a name no file there has yet. */
    bool copyFilesInto (const juce::Array<juce::File>& files, const juce::File& folder);
    /** Exports checked files: one as the export arrow does, several as a batch, which asks
        about a name the device has already. One 'dragged' file is asked about too. */
    bool exportFiles (const juce::Array<juce::File>& files, bool dragged = false);

    /** Several items at once (import into 'folder', export of files, delete on the device):
        one window, each item through its single checks, a summary at the end. With one
        item this is the single action. False when a batch runs already or there is nothing.
        An export asks about a name the device has already when 'askOnTakenName', else it
        skips the item with the single export's refusal. */
    bool startBatch (TransferBatch::Job job, juce::Array<TransferBatch::Item> items, const juce::File& folder = {},
                     bool askOnTakenName = false);

    /** A batch that another owner runs (a backup, a restore): that owner shows the window
        and the summary, and may check each file an import wrote. */
    struct BatchOptions
    {
        juce::File folder;           ///< where an import goes
        bool askOnTakenName = false; ///< an export asks about a name the device has already
        /** The history's word for each item ("backup", "restore"); empty: the job's own. */
        juce::String historyAction;
        /** After an import the device finished: what is wrong with what it wrote (the item
            then failed), or empty. Null: taken as it is. */
        std::function<juce::String (const TransferBatch::Item&)> checkImported;
        /** Called when the batch has ended, in place of the controller's window and summary. */
        std::function<void (const TransferBatch&)> onEnded;
    };
    bool startBatch (TransferBatch::Job job, juce::Array<TransferBatch::Item> items, BatchOptions options);
    /** The batch running now or last, shared with a window that reads it; null before the first. */
    std::shared_ptr<const TransferBatch> sharedBatch() const noexcept { return batch; }
    /** Asks the device for the kind's list; 'then' runs once, with true when the list came.
        False (and 'then' is not called) while another ask waits or without a device. */
    bool listThen (std::function<void (bool listed)> then);
    /** The batch running now, or null. */
    const TransferBatch* currentBatch() const noexcept { return batchRunning() ? batch.get() : nullptr; }
    bool batchRunning() const noexcept { return batch != nullptr && batch->isRunning(); }
    /** The batch window's Cancel: the item running now ends as its cancel says, the rest are skipped. */
    void cancelBatch();
    /** The user's answer to Display::askNameCollision. */
    void answerNameCollision (TransferBatch::Collision answer, bool forTheRest);
    /** A name like 'name' that no item on the device has: "HOUSE 124 2", "HOUSE 124 3", ...,
        shortened to the length limit; empty when none is free. */
    juce::String freeDeviceName (const juce::String& name) const;

    //==============================================================================
    // What the request layer reports, on the controller's thread.

    void infoResponsed (int code, bool changed);
    void deleteResponsed (int code);
    void renameResponsed (int code);
    void importResponsed (int code);
    void queryExportResponsed (int code);
    void exportResponsed (int code);
    void importStarted();
    void exportStarted();
    void deleteStarted();
    void renameStarted();
    /** A send or receive error of one of the kind's requests; shown only where 'show' (the
        main window shows the project requests' own). A transfer it ended is over, unless the
        device went away: the unplug is told once the connection is seen gone. */
    void linkErrorOccurred (std::uint8_t dataType, int linkResult, bool show = true);
    /** A cancel ended the kind's import or export. */
    void transferCancelled (std::uint8_t dataType);
    /** The device came or went; a transfer running when it went did not finish. */
    void connectionChanged (bool connected);

    /** The title of the import or export running now; empty when none runs. */
    const juce::String& runningTransfer() const noexcept { return running; }

    /** Where a device item is copied before it is deleted; none (the default): deleted
        without a copy. */
    void setRecoveryFolder (const juce::File& folder) { recoveryFolder = folder; }
    /** The Cancel of a delete's window: cancels its copy while that runs (a delete itself
        cannot be cancelled). */
    void cancelKeptCopy();

private:
    Verdict refuse (failuretext::Refusal reason, failuretext::Action action, const juce::String& detail = {}) const;
    bool show (const Verdict& verdict) const;
    void show (const failuretext::Text& text) const;
    /** True when a batch took the report of its current item (code and the window's words). */
    bool batchTook (int code, const juce::String& words);
    juce::String answerWords (failuretext::Request request, int code, const juce::String& cause = {}) const;
    void startTransfer (const juce::String& transferTitle);
    void batchEnded();
    juce::String batchRefusal (TransferBatch::Job job, const TransferBatch::Item& item, bool askOnTakenName) const;
    /** Starts an export of the item under a free name; the words of a refusal, else empty. */
    juce::String exportUnderFreeName (const TransferBatch::Item& item, TransferBatch::Collision how);
    /** A report of the export under a free name; true when it took it. */
    bool freeNameExportTook (int code, const juce::String& words);
    void freeNameExportListed();
    void endFreeNameExport();
    /** What is on the device so far, said before the reason a free-name export stopped. */
    juce::String freeNameExportState() const;
    /** The number of the device's item of that name; -1: none. */
    int deviceIdOf (const juce::String& name) const;

    /** The history's word for a request of a batch run by another owner, else 'own'. */
    juce::String historyWord (const char* own) const;
    void endListing (bool listed);

    // The requests, each noted for the history first. 'recorded' is the file the user knows
    // (the copy sent under a free name is not).
    void askImport (int id, const juce::String& name, const juce::File& folder);
    void askExport (const juce::File& file, const juce::File& recorded, const juce::String& name, int patternCount);
    void askRename (int id, const juce::String& newName);
    void askDelete (int id, const juce::String& name);
    /** Writes the outcome of the request noted last into the history, once. */
    void recordOutcome (int code, const juce::String& words);
    void record (const juce::String& action, int slot, const juce::String& name, const juce::File& file, const juce::String& result) const;

    /** Starts a delete that first imports the item into the recovery folder; the words of
        why no copy can be made, else empty (then the copy has been asked for). */
    juce::String keepCopyThenDelete (int id);
    /** The copy ended: on success the delete is asked for; else nothing is deleted and the
        user hears why ('reason'). */
    void keptCopyEnded (bool copied, const juce::String& reason);
    /** The delete that kept a copy has ended, one way or the other: its window closes. */
    void endKeptCopyDelete();
    void showAnswer (failuretext::Request request, int code, const juce::String& cause = {}) const;
    bool isOwnDataType (std::uint8_t dataType) const noexcept;
    /** The kind's import or export. */
    bool isTransferDataType (std::uint8_t dataType) const noexcept;
    juce::String title (const char* verb) const { return juce::String (verb) + " " + itemRules.titleWord; }

    const TransferItemRules& itemRules;
    const std::unique_ptr<TransferItemOps> ops;
    Display* display = nullptr;

    juce::String running;
    juce::File importFolder;

    // An export under a free name: keep both ends when it is on the device; replace goes on
    // to list the device again, delete the old item and give the new one its name, so the
    // device never lacks the item.
    struct FreeNameExport
    {
        enum class Stage { exporting, listing, deleting, renaming };
        TransferBatch::Collision how = TransferBatch::Collision::keepBoth;
        Stage stage = Stage::exporting;
        juce::String name, freeName;
        int oldId = -1, newId = -1, listings = 0;
        juce::File copy; ///< the file with the free name in it, deleted at the end
    };
    std::optional<FreeNameExport> freeNameExport;

    // A device delete under way that keeps a copy first.
    struct KeptCopyDelete
    {
        int id = -1;
        juce::String name;
        bool copying = true;
    };
    std::optional<KeptCopyDelete> keptCopyDelete;
    // Shared with the delete's window, whose poll thread reads them.
    std::atomic<bool> keptDeleteFinished { false };
    const std::shared_ptr<std::atomic<bool>> keptDeleteCopying = std::make_shared<std::atomic<bool>> (false);
    juce::File recoveryFolder;

    // The request asked last, for the history.
    struct Noted
    {
        juce::String action;
        int slot = -1;
        juce::String name;
        juce::File file;
    };
    std::optional<Noted> noted;

    // Shared with the batch's window, whose poll thread may still read it after it ended.
    std::shared_ptr<TransferBatch> batch;
    std::atomic<bool> batchFinished { false };
    BatchOptions batchOptions;
    std::function<void (bool)> whenListed;
};
