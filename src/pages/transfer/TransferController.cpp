/*
 * Turns user actions on device items and computer files into checked requests to a device, and
 * turns the device's answers back into messages, history entries and batch progress. Each action
 * first runs verdict checks that yield either nothing or a refusal with its text, and the ask*
 * helpers note each request so the matching *Responsed handler records its outcome once. Device
 * deletes go through keepCopyThenDelete, which imports a copy into the recovery folder when one is
 * set and only then asks for the delete. Batches run in a shared TransferBatch whose steps call
 * back into this controller; a replace or keep-both export onto a taken name runs a stored chain
 * of export, list, delete and rename. The running title, the waiting listing callback, the noted
 * request and the kept-copy delete are shared state that the response, link error, cancel and
 * connection handlers clear in a set order.
 */
#include "TransferController.h"

#include "devicelink/engine/HidDeviceManager.h"
#include "infra/DesktopTrash.h"
#include "protocol/ItemNameRules.h"
#include "protocol/ResultCodes.h"
#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"
#include "storage/RecoveryFolder.h"
#include "storage/TransferHistory.h"

#include <utility>

using failuretext::Action;
using failuretext::Refusal;
using failuretext::Request;

namespace
{
// The kind's data types run from its info request to its export: info, delete, rename,
// import, query, export.
constexpr int kImportOffset = 3;
// The data types this kind owns are offsets 0 to kLastOffset from its info type; only the import
// and export offsets carry a transfer that sets the running title.
constexpr int kLastOffset = 5; // the export
} // namespace

// ops is owned here, and every device query and request goes through it without a null check, so
// it must be given.
TransferController::TransferController (TransferItem item, std::unique_ptr<TransferItemOps> itemOps)
    : itemRules (TransferItemRules::of (item)), ops (std::move (itemOps))
{
}

//==============================================================================
TransferController::Verdict TransferController::refuse (Refusal reason, Action action, const juce::String& detail) const
{
    // The text is built for this controller's item kind; detail is folded into it, such as the
    // taken name or the reason a folder cannot be written.
    return Refused { reason, failuretext::forRefusal (reason, action, itemRules.item, detail) };
}

// Length is checked before emptiness and characters, so an over-long name with forbidden
// characters reports only its length. An empty verdict means the name is acceptable.
TransferController::Verdict TransferController::checkNewName (const juce::String& newName) const
{
    if (newName.length() > itemRules.maxNameLength)
        return refuse (Refusal::nameTooLong, Action::rename);
    if (newName.isEmpty())
        return refuse (Refusal::nameEmpty, Action::rename);
    if (! itemname::isValidName (newName))
        return refuse (Refusal::nameHasForbiddenCharacter, Action::rename);
    return {};
}

// Checks run in order (connection, item in use, existence) and the first refusal is returned. A
// negative itemInUse means no item is in use.
TransferController::Verdict TransferController::checkDeviceItem (Action action, int pickedId, int idNow) const
{
    if (! ops->isConnected())
        return refuse (Refusal::notConnected, action);
    // The item in use is the one the user picked; existence counts for the item selected now.
    if (ops->itemInUse() >= 0 && pickedId == ops->itemInUse())
        return refuse (Refusal::itemInUse, action);
    if (! ops->idExistsOnDevice (idNow))
        return refuse (Refusal::noSuchItem, action);
    return {};
}

// The taken name goes into the refusal text as its detail.
TransferController::Verdict TransferController::checkNameFree (Action action, const juce::String& name) const
{
    if (ops->nameExistsOnDevice (name))
        return refuse (Refusal::nameTaken, action, name);
    return {};
}

// An empty problem string from ops means the folder can take the import.
TransferController::Verdict TransferController::checkImportFolder (const juce::File& folder) const
{
    if (const auto problem = ops->problemWritingImport (folder); problem.isNotEmpty())
        return refuse (Refusal::folderNotWritable, Action::import, problem);
    return {};
}

//==============================================================================
bool TransferController::show (const Verdict& verdict) const
{
    // Returns true only when there was a refusal, so callers write "if (show (check...)) return
    // false;".
    if (! verdict)
        return false;
    show (verdict->text);
    return true;
}

void TransferController::show (const failuretext::Text& text) const
{
    // Without a display the text is dropped; otherwise text.shown picks a status line, a warning
    // box or nothing.
    if (display == nullptr)
        return;
    switch (text.shown)
    {
        case failuretext::Shown::statusLine: display->showStatusLine (text.window); break;
        case failuretext::Shown::warningBox: display->showWarning (text.title, text.window); break;
        case failuretext::Shown::nothing: break;
    }
}

void TransferController::showAnswer (Request request, int code, const juce::String& cause) const
{
    show (failuretext::forAnswer (request, itemRules.item, code, cause));
}

// Gives only the window words of the answer, for history records and batch items, where showAnswer
// displays them.
juce::String TransferController::answerWords (Request request, int code, const juce::String& cause) const
{
    return failuretext::forAnswer (request, itemRules.item, code, cause).window;
}

//==============================================================================
bool TransferController::importItem (int id, const juce::String& name, const juce::File& folder)
{
    // Ids from 0 to maxDeviceId are accepted: with maxDeviceId 63, ids 0 and 63 go ahead, while -1
    // or 64 return false and send nothing.
    if (! juce::isPositiveAndNotGreaterThan (id, itemRules.maxDeviceId))
        return false;
    // The request layer checks the folder when the request runs and answers 2008 when it
    // cannot take the file; the folder is kept to name it then.
    importFolder = folder;
    askImport (id, name, folder);
    return true;
}

bool TransferController::exportFile (const juce::File& file, const juce::String& name, int patternCount)
{
    // A missing file returns false with nothing shown; a taken name shows its refusal.
    if (! file.existsAsFile())
        return false;
    if (show (checkNameFree (Action::exportItem, name)))
        return false;
    // The same file is both sent and recorded, unlike free-name exports, which send a temporary
    // copy.
    askExport (file, file, name, patternCount);
    return true;
}

bool TransferController::renameDeviceItem (int pickedId, int idNow, const juce::String& newName)
{
    // The name is checked only when the device checks pass, so at most one refusal is shown.
    auto verdict = checkDeviceItem (Action::rename, pickedId, idNow);
    if (! verdict)
        verdict = checkNameFree (Action::rename, newName);
    if (show (verdict))
        return false;
    askRename (idNow, newName);
    return true;
}

bool TransferController::deleteDeviceItem (int pickedId, int idNow)
{
    if (show (checkDeviceItem (Action::remove, pickedId, idNow)))
        return false;
    // An empty result means a request went out, either the delete itself or the recovery copy
    // before it, so true means requested, not done.
    if (const auto refused = keepCopyThenDelete (idNow); refused.isNotEmpty())
    {
        show (refuse (Refusal::copyNotKept, Action::remove, refused));
        return false;
    }
    return true;
}

bool TransferController::renameComputerFile (const juce::File& file, const juce::String& newName)
{
    if (! file.existsAsFile())
        return false;
    // A failed write of the name field is reported as the file being open elsewhere and recorded
    // with slot -1.
    if (! ItemFileFormat::writeNameField (file, newName))
    {
        const auto refused = refuse (Refusal::fileOpenElsewhere, Action::rename);
        record ("rename", -1, newName, file, refused->text.window);
        show (refused);
        return false;
    }
    record ("rename", -1, newName, file, "done");
    if (display != nullptr)
        display->computerFilesChanged();
    return true;
}

bool TransferController::deleteComputerFiles (const juce::Array<juce::File>& files)
{
    // Files that no longer exist are skipped and count as done; reason keeps only the last
    // failure's problem, and the display may then offer to delete the files that stayed for good.
    juce::Array<juce::File> stayed;
    juce::String reason;
    for (const auto& file : files)
    {
        if (! file.existsAsFile())
            continue;
        if (const auto result = infra::moveToDesktopTrash (file); ! result.moved)
        {
            stayed.add (file);
            reason = result.problem;
        }
        else
        {
            record ("delete", -1, file.getFileName(), file, "moved to the trash");
        }
    }
    if (display != nullptr)
    {
        display->computerFilesChanged();
        if (! stayed.isEmpty())
            display->askDeleteForGood (stayed, reason);
    }
    return stayed.isEmpty();
}

bool TransferController::deleteComputerFilesForGood (const juce::Array<juce::File>& files)
{
    // Each existing file is recorded whether it went or not, and at most one refusal covers every
    // file that stayed.
    bool allGone = true;
    for (const auto& file : files)
    {
        if (! file.existsAsFile())
            continue;
        const bool gone = file.deleteFile();
        record ("delete", -1, file.getFileName(), file, gone ? "deleted for good" : "the file is open in another program");
        allGone = allGone && gone;
    }
    if (display != nullptr)
    {
        display->computerFilesChanged();
        if (! allGone)
            show (refuse (Refusal::fileOpenElsewhere, Action::remove));
    }
    return allGone;
}

//==============================================================================
juce::String TransferController::batchRefusal (TransferBatch::Job job, const TransferBatch::Item& item, bool askOnTakenName) const
{
    using Job = TransferBatch::Job;
    // An empty result lets the item go ahead. It is checked before each item; exports report a
    // lost connection with the import action's words.
    if (! ops->isConnected())
        return failuretext::forRefusal (Refusal::notConnected, job == Job::remove ? Action::remove : Action::import, itemRules.item).window;
    // The list may have changed since the items were picked: the number must still hold the name.
    if (job != Job::exportFiles && ops->deviceNameOf (item.id) != item.name)
        return "Quillby no longer holds it under that number.";
    switch (job)
    {
        // importFolder was set by startBatch, so every import in the batch checks the same folder.
        case Job::import:
            if (const auto refused = checkImportFolder (importFolder))
                return refused->text.window;
            return {};
        case Job::exportFiles:
            if (const auto problem = ItemFileFormat::problemWithWholeFile (item.file, itemRules.item == TransferItem::project);
                problem.isNotEmpty())
                return "Could not read " + item.file.getFullPathName() + ": " + problem;
            // With askOnTakenName, a taken name is not refused here but left to the batch's
            // nameTaken and askCollision steps.
            if (askOnTakenName)
                return {};
            if (const auto refused = checkNameFree (Action::exportItem, item.name))
                return refused->text.window;
            return {};
        case Job::remove:
            // The number is passed as both picked and current, since the name check above already
            // tied it to the picked item.
            if (const auto refused = checkDeviceItem (Action::remove, item.id, item.id))
                return refused->text.window;
            return {};
    }
    return {};
}

bool TransferController::startBatch (TransferBatch::Job job, juce::Array<TransferBatch::Item> items, const juce::File& folder,
                                     bool askOnTakenName)
{
    BatchOptions options;
    options.folder = folder;
    options.askOnTakenName = askOnTakenName;
    // Forwards to the options overload, with no end callback, import check or history word.
    return startBatch (job, std::move (items), std::move (options));
}

bool TransferController::startBatch (TransferBatch::Job job, juce::Array<TransferBatch::Item> items, BatchOptions options)
{
    // Only one batch runs at a time, and an empty list starts none.
    if (batchRunning() || items.isEmpty())
        return false;
    importFolder = options.folder;
    // Asking on a taken name applies to exports only; other jobs ignore the option.
    const bool askOnTakenName = options.askOnTakenName && job == TransferBatch::Job::exportFiles;
    batchOptions = std::move (options);
    TransferBatch::Steps steps;
    steps.refusal = [this, job, askOnTakenName] (const TransferBatch::Item& item) { return batchRefusal (job, item, askOnTakenName); };
    // Returning words fails the item at once; an empty string means a request went out and its
    // answer ends the item through batchTook.
    steps.request = [this, job] (const TransferBatch::Item& item, TransferBatch::Collision how) -> juce::String {
        switch (job)
        {
            case TransferBatch::Job::import: askImport (item.id, item.name, importFolder); break;
            case TransferBatch::Job::exportFiles:
                // A collision answer other than none sends the file under a free name instead of
                // asking for a plain export.
                if (how != TransferBatch::Collision::none)
                    return exportUnderFreeName (item, how);
                askExport (item.file, item.file, item.name, item.patterns);
                break;
            case TransferBatch::Job::remove:
                if (const auto refused = keepCopyThenDelete (item.id); refused.isNotEmpty())
                    return "A copy could not be kept (" + refused + "). Nothing was deleted.";
                break;
        }
        return {};
    };
    if (askOnTakenName)
    {
        // These two steps exist only when asking on taken names; with no display the collision is
        // answered skip for the rest, so an unattended batch never overwrites.
        steps.nameTaken = [this] (const TransferBatch::Item& item) { return ops->nameExistsOnDevice (item.name); };
        steps.askCollision = [this] (const TransferBatch::Item& item, bool moreFollow) {
            if (display != nullptr)
                display->askNameCollision (item.name, moreFollow);
            else
                batch->answerCollision (TransferBatch::Collision::skip, true);
        };
    }
    // Replaces the previous, already ended batch. batchFinished is reset before the window
    // receives it, and no window opens when an owner's onEnded callback takes the batch's end.
    batch = std::make_shared<TransferBatch> (job, itemRules, std::move (items), std::move (steps));
    batch->onEnded = [this] { batchEnded(); };
    batchFinished = false;
    if (display != nullptr && batchOptions.onEnded == nullptr)
        display->openBatchWindow (batch->summaryTitle(), batch, batchFinished);
    // Started only after the steps, the end callback and the window are in place.
    batch->start();
    return true;
}

void TransferController::cancelBatch()
{
    if (! batchRunning())
        return;
    // A transfer in flight is cancelled too; its cancel notice then reaches transferCancelled,
    // which tells the batch.
    batch->cancel();
    if (running.isNotEmpty())
        ops->cancelTransfer();
}

void TransferController::answerNameCollision (TransferBatch::Collision answer, bool forTheRest)
{
    if (batchRunning())
        batch->answerCollision (answer, forTheRest);
}

// Words are prefixed with where a free-name export stopped: a failure in the renaming stage reads
// "It is on ... as \"Name 2\"; the old one was deleted. " followed by the answer. The chain is
// ended before the batch moves on.
bool TransferController::batchTook (int code, const juce::String& words)
{
    if (! batchRunning())
        return false;
    const auto state = freeNameExportState();
    endFreeNameExport();
    batch->itemEnded (code, state + words);
    return true;
}

//==============================================================================
int TransferController::deviceIdOf (const juce::String& name) const
{
    // Scans every id from 0 to maxDeviceId and returns the first match, or -1 when none holds the
    // name.
    for (int id = 0; id <= itemRules.maxDeviceId; ++id)
        if (ops->deviceNameOf (id) == name)
            return id;
    return -1;
}

juce::String TransferController::freeDeviceName (const juce::String& name) const
{
    // Tries " 2", " 3" and so on, cutting the name so it and the suffix fit: with maxNameLength 8,
    // "Bassline" and n = 2 give "Bassli" + " 2" = "Bassli 2". Trailing spaces are trimmed before
    // the suffix. Returns empty when every candidate is taken.
    for (int n = 2; n <= itemRules.maxDeviceId + 2; ++n)
    {
        const auto suffix = " " + juce::String (n);
        const auto candidate = name.substring (0, itemRules.maxNameLength - suffix.length()).trimEnd() + suffix;
        if (! ops->nameExistsOnDevice (candidate))
            return candidate;
    }
    return {};
}

juce::String TransferController::exportUnderFreeName (const TransferBatch::Item& item, TransferBatch::Collision how)
{
    FreeNameExport chain;
    chain.how = how;
    chain.name = item.name;
    // For replace, the old item is found by name and must pass the delete checks before anything
    // is sent.
    if (how == TransferBatch::Collision::replace)
    {
        // The old item goes only once the new one is there; one the device uses cannot go.
        chain.oldId = deviceIdOf (item.name);
        if (const auto refused = checkDeviceItem (Action::remove, chain.oldId, chain.oldId))
            return "Not replaced. " + refused->text.window;
    }
    chain.freeName = freeDeviceName (item.name);
    if (chain.freeName.isEmpty())
        return "Quillby has no free name like it.";
    // The original file is left untouched: a temporary copy gets the free name in its name field,
    // and a failed copy is removed again.
    chain.copy = juce::File::createTempFile (itemRules.extension);
    if (! item.file.copyFileTo (chain.copy) || ! ItemFileFormat::writeNameField (chain.copy, chain.freeName))
    {
        chain.copy.deleteFile();
        return "Could not make a copy named \"" + chain.freeName + "\" in " + chain.copy.getParentDirectory().getFullPathName() + ".";
    }
    // Stored before the request goes out, so the export's answer finds the chain in
    // freeNameExportTook.
    freeNameExport = chain;
    askExport (freeNameExport->copy, item.file, chain.freeName, item.patterns);
    return {};
}

juce::String TransferController::freeNameExportState() const
{
    // Describes what is on the device when the chain stops: nothing new while exporting, both
    // items while listing or deleting, and only the new item, still under its free name, while
    // renaming.
    if (! freeNameExport)
        return {};
    using Stage = FreeNameExport::Stage;
    switch (freeNameExport->stage)
    {
        case Stage::exporting: return {};
        case Stage::listing:
        case Stage::deleting: return "It is on Quillby as \"" + freeNameExport->freeName + "\"; the old one was kept. ";
        case Stage::renaming: return "It is on Quillby as \"" + freeNameExport->freeName + "\"; the old one was deleted. ";
    }
    return {};
}

void TransferController::endFreeNameExport()
{
    // The temporary copy goes with the chain, and calling this with no chain does nothing.
    if (freeNameExport)
        freeNameExport->copy.deleteFile();
    freeNameExport.reset();
}

bool TransferController::freeNameExportTook (int code, const juce::String& words)
{
    if (! freeNameExport || ! batchRunning())
        return false;
    using Stage = FreeNameExport::Stage;
    // chain refers into freeNameExport and is invalid once endFreeNameExport resets it.
    auto& chain = *freeNameExport;
    // Any failed answer ends the item with the chain's state in front of its words.
    if (code != resultcode::kSuccess)
        return batchTook (code, words);
    switch (chain.stage)
    {
        case Stage::exporting:
            if (chain.how == TransferBatch::Collision::keepBoth)
            {
                // The note is built before endFreeNameExport, since chain no longer exists after
                // it.
                const auto note = "as \"" + chain.freeName + "\"";
                endFreeNameExport();
                batch->itemDone (note);
                return true;
            }
            // For replace, the copy is no longer needed; the next list lets freeNameExportListed
            // find the new item's number.
            chain.copy.deleteFile();
            chain.stage = Stage::listing;
            ops->requestInfo();
            return true;
        case Stage::deleting:
            chain.stage = Stage::renaming;
            askRename (chain.newId, chain.name);
            return true;
        case Stage::renaming:
            endFreeNameExport();
            batch->itemDone ("in place of the one on Quillby");
            return true;
        // Answers in the listing stage are not the chain's; false lets the caller handle them as
        // usual.
        case Stage::listing: break;
    }
    return false;
}

void TransferController::freeNameExportListed()
{
    // Runs after each successful list answer and acts only while the chain waits for one.
    if (! freeNameExport || freeNameExport->stage != FreeNameExport::Stage::listing || ! batchRunning())
        return;
    auto& chain = *freeNameExport;
    chain.newId = deviceIdOf (chain.freeName);
    if (chain.newId < 0)
    {
        // The list may be one poll behind the export: ask again, a few times.
        if (++chain.listings < 3)
            ops->requestInfo();
        else
            batchTook (-1, "Quillby's list does not show it.");
        return;
    }
    // The old number must still hold the original name, or another item would be deleted in its
    // place.
    if (ops->deviceNameOf (chain.oldId) != chain.name)
    {
        batchTook (-1, "The old one is no longer under its number.");
        return;
    }
    // The stage moves first, so the delete's answer, after any recovery copy, leads to the rename
    // back to the original name.
    chain.stage = FreeNameExport::Stage::deleting;
    // The replaced item is kept first, as any device delete is.
    if (const auto refused = keepCopyThenDelete (chain.oldId); refused.isNotEmpty())
        batchTook (-1, "A copy of the old one could not be kept (" + refused + ").");
}

void TransferController::batchEnded()
{
    // Called from inside the batch, which stays (ended) until the next one starts.
    endFreeNameExport();
    // Title and summary are read before the options are cleared. onEnded is moved out by exchange,
    // so clearing batchOptions does not drop it before the call.
    batchFinished = true;
    const auto title = batch->summaryTitle();
    const auto summary = batch->summary();
    // An import batch writes only computer files, so the device list is refreshed only for other
    // jobs.
    const bool devicesChanged = batch->getJob() != TransferBatch::Job::import;
    running.clear();
    const auto ownerEnded = std::exchange (batchOptions.onEnded, nullptr);
    batchOptions = {};
    if (display != nullptr)
    {
        if (devicesChanged)
            display->deviceItemsChanged();
        display->computerFilesChanged();
        // The summary warning is shown only when no owner took the end, and the owner is called
        // last with the ended batch.
        if (ownerEnded == nullptr)
            display->showWarning (title, summary);
    }
    if (ownerEnded != nullptr)
        ownerEnded (*batch);
}

bool TransferController::checkDroppedFiles (const juce::Array<juce::File>& files)
{
    // Every file must be a whole item file of this kind; a single bad file rejects all of them.
    const bool project = itemRules.item == TransferItem::project;
    juce::StringArray refused;
    for (const auto& file : files)
        if (const auto problem = ItemFileFormat::problemWithWholeFile (file, project); problem.isNotEmpty())
            refused.add (file.getFileName() + ": " + problem);
    if (refused.isEmpty())
        return ! files.isEmpty();
    if (display != nullptr)
        display->showWarning ({}, "Nothing was added. Only whole " + juce::String (itemRules.itemWord) + " files ("
                                      + itemRules.extension + ") can be dropped here.\n\n" + refused.joinIntoString ("\n"));
    return false;
}

bool TransferController::copyFilesInto (const juce::Array<juce::File>& files, const juce::File& folder)
{
    juce::StringArray failed;
    for (const auto& file : files)
    {
        // Never over another file: "name.prj", then "name_2.prj", ...
        auto target = folder.getChildFile (file.getFileName());
        // Counts up until a free name is found: with "a.prj" and "a_2.prj" present, the copy
        // becomes "a_3.prj".
        for (int n = 2; target.exists(); ++n)
            target = folder.getChildFile (file.getFileNameWithoutExtension() + "_" + juce::String (n) + file.getFileExtension());
        if (target == file || ! file.copyFileTo (target))
            failed.add (file.getFileName());
    }
    // All failures are listed in one warning after the loop.
    if (display != nullptr)
    {
        display->computerFilesChanged();
        if (! failed.isEmpty())
            display->showWarning ({}, "Could not copy into " + folder.getFullPathName() + ":\n" + failed.joinIntoString ("\n"));
    }
    return failed.isEmpty();
}

bool TransferController::exportFiles (const juce::Array<juce::File>& files, bool dragged)
{
    const bool project = itemRules.item == TransferItem::project;
    juce::Array<TransferBatch::Item> items;
    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ItemFileFormat::readWholeBlockAt (file, 0, block);
        // The name is read from its fixed field in the file's first block; the pattern count is
        // read only for projects.
        const auto name = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, itemRules.maxNameLength);
        items.add ({ -1, name, file, project ? ProjectDataManager::patternCountOf (block) : -1 });
    }
    // A single file goes straight to exportFile, unless it was dragged onto a taken name, when the
    // batch path asks how to handle the collision.
    if (items.size() == 1 && ! (dragged && ops->nameExistsOnDevice (items[0].name)))
        return exportFile (items[0].file, items[0].name, items[0].patterns);
    return startBatch (TransferBatch::Job::exportFiles, items, {}, true);
}

//==============================================================================
bool TransferController::listThen (std::function<void (bool listed)> then)
{
    // Only one caller can wait for a list, and nothing is asked while disconnected.
    if (whenListed != nullptr || ! ops->isConnected())
        return false;
    whenListed = std::move (then);
    ops->requestInfo();
    return true;
}

void TransferController::endListing (bool listed)
{
    // The callback is cleared before it runs, so it may start another listing.
    if (auto then = std::exchange (whenListed, nullptr))
        then (listed);
}

void TransferController::infoResponsed (int code, bool changed)
{
    // The waiting caller hears first, even on failure, before any message is shown.
    endListing (code == resultcode::kSuccess);
    if (code != resultcode::kSuccess)
    {
        showAnswer (Request::info, code);
        return;
    }
    if (display == nullptr)
        return;
    display->showStatusLine ({});
    if (changed)
        display->deviceItemsChanged();
    // Gives a waiting free-name export its chance to find the new item in the fresh list.
    freeNameExportListed();
}

void TransferController::deleteResponsed (int code)
{
    // Recorded first, while the noted request is still the delete; the kept-copy state ends so a
    // later import is not taken for its copy.
    recordOutcome (code, answerWords (Request::remove, code));
    endKeptCopyDelete();
    // A free-name chain takes the answer first, then a batch, and otherwise it is shown.
    if (freeNameExportTook (code, answerWords (Request::remove, code)))
        return;
    if (! batchTook (code, answerWords (Request::remove, code)))
        showAnswer (Request::remove, code);
}

void TransferController::renameResponsed (int code)
{
    recordOutcome (code, answerWords (Request::rename, code));
    // Renames outside a chain are never batch items, so the answer is either the chain's or shown.
    if (freeNameExportTook (code, answerWords (Request::rename, code)))
        return;
    showAnswer (Request::rename, code);
}

void TransferController::importResponsed (int code)
{
    // The import has ended, so the running title goes before any callback that may start another
    // transfer.
    running.clear();
    // The request layer names no folder; the same check says which and why. Should the
    // folder have recovered since, the words of the code stand alone.
    const auto folder = keptCopyDelete ? recoveryFolder : importFolder;
    const auto cause = code == resultcode::kDataNotWritable ? ops->problemWritingImport (folder) : juce::String();
    // A batch's owner may find the file the device finished unfit (a backup reads it back).
    const auto unfit = code == resultcode::kSuccess && ! keptCopyDelete && batchRunning() && batchOptions.checkImported != nullptr
                           ? batchOptions.checkImported (batch->currentItem())
                           : juce::String();
    if (unfit.isNotEmpty())
    {
        recordOutcome (-1, unfit);
        batchTook (-1, unfit);
        return;
    }
    recordOutcome (code, answerWords (Request::import, code, cause));
    // A recovery copy's answer is not shown or given to a batch; keptCopyEnded goes on to the
    // delete or reports the failure.
    if (keptCopyDelete && keptCopyDelete->copying)
    {
        keptCopyEnded (code == resultcode::kSuccess, answerWords (Request::import, code, cause));
        return;
    }
    if (code == resultcode::kSuccess && display != nullptr)
        display->computerFilesChanged();
    if (! batchTook (code, answerWords (Request::import, code, cause)))
        showAnswer (Request::import, code, cause);
}

void TransferController::queryExportResponsed (int code)
{
    // A successful query is not recorded, leaving the noted export for the export answer to
    // record.
    if (code != resultcode::kSuccess)
        recordOutcome (code, answerWords (Request::queryExport, code));
    // A query the device accepts goes on into the export, whose answer ends the item.
    if (code != resultcode::kSuccess && freeNameExportTook (code, answerWords (Request::queryExport, code)))
        return;
    if (code == resultcode::kSuccess || ! batchTook (code, answerWords (Request::queryExport, code)))
        showAnswer (Request::queryExport, code);
}

void TransferController::exportResponsed (int code)
{
    // Same order as the other answers: record, then a free-name chain, then the batch, otherwise
    // shown.
    running.clear();
    recordOutcome (code, answerWords (Request::exportItem, code));
    if (freeNameExportTook (code, answerWords (Request::exportItem, code)))
        return;
    if (! batchTook (code, answerWords (Request::exportItem, code)))
        showAnswer (Request::exportItem, code);
}

void TransferController::importStarted()
{
    startTransfer (title ("Import"));
}

void TransferController::exportStarted()
{
    startTransfer (title ("Export"));
}

void TransferController::startTransfer (const juce::String& transferTitle)
{
    // running holds the title until the answer, a cancel, a link error or a disconnect clears it.
    running = transferTitle;
    // A batch has one window for all its items.
    if (display == nullptr || batchRunning())
        return;
    // A kept-copy delete opens one steps window whose line reads the shared copying flag, so it
    // changes from copying to deleting; keptDeleteFinished tells it when to close.
    if (keptCopyDelete && keptCopyDelete->copying)
        display->openStepsWindow (title ("Delete"), [copying = keptDeleteCopying] {
            return juce::String (copying->load() ? "Keeping a copy..." : "Deleting...");
        }, keptDeleteFinished);
    else
        display->openProgressWindow (running, "Transferring...", true);
}

void TransferController::deleteStarted()
{
    // A delete that kept a copy first goes on in the window of its copy.
    if (display != nullptr && ! batchRunning() && ! keptCopyDelete)
        display->openProgressWindow (title ("Delete"), "Deleting...", false);
}

void TransferController::cancelKeptCopy()
{
    // Only the copying stage can be cancelled here; the delete request that follows is not.
    if (keptCopyDelete && keptCopyDelete->copying)
        ops->cancelTransfer();
}

void TransferController::endKeptCopyDelete()
{
    if (! keptCopyDelete)
        return;
    keptCopyDelete.reset();
    // Marking finished lets the steps window opened for the kept copy close.
    keptDeleteFinished = true;
}

void TransferController::renameStarted()
{
    // Batch renames, such as the last step of a replace, stay in the batch's window.
    if (display != nullptr && ! batchRunning())
        display->openProgressWindow (title ("Rename"), "Renaming...", false);
}

void TransferController::linkErrorOccurred (std::uint8_t dataType, int linkResult, bool showIt)
{
    if (! isOwnDataType (dataType))
        return;
    // A running transfer stays marked when the error came from an unplug: the user is told
    // that too once the connection is seen gone. Any other link error has ended it.
    const auto kind = HidDeviceManager::failureKindOf (static_cast<HidDeviceManager::eResult> (linkResult));
    if (dataType == itemRules.infoDataType)
        endListing (false);
    if (isTransferDataType (dataType) && kind != HidDeviceManager::FailureKind::deviceGone)
        running.clear();
    const auto text = failuretext::forLinkError (dataType, linkResult);
    if (dataType != itemRules.infoDataType && kind != HidDeviceManager::FailureKind::deviceGone)
    {
        recordOutcome (-1, text.window);
        // A link error while the recovery copy runs fails the copy, so nothing is deleted; in any
        // other stage the kept-copy state is dropped.
        if (keptCopyDelete && keptCopyDelete->copying)
        {
            keptCopyEnded (false, text.window);
            return;
        }
        endKeptCopyDelete();
    }
    // The request has ended without an answer. A batch item the device took away with it
    // ends when the connection is seen gone.
    if (dataType != itemRules.infoDataType && batchRunning())
    {
        if (kind != HidDeviceManager::FailureKind::deviceGone)
            batchTook (-1, text.window);
        return;
    }
    // Errors outside a batch are shown only when the caller asks for it.
    if (showIt)
        show (text);
}

void TransferController::transferCancelled (std::uint8_t dataType)
{
    // Only imports and exports can be cancelled.
    if (! isTransferDataType (dataType))
        return;
    running.clear();
    recordOutcome (-1, "cancelled");
    endFreeNameExport();
    // Outside a batch, a cancelled recovery copy is reported as a copy not kept; in a batch the
    // kept state is dropped and the batch marks the item cancelled.
    if (keptCopyDelete && ! batchRunning())
    {
        keptCopyEnded (false, "cancelled");
        return;
    }
    endKeptCopyDelete();
    if (batchRunning())
        batch->itemCancelled();
}

bool TransferController::isOwnDataType (std::uint8_t dataType) const noexcept
{
    // With an info type of 0x20, the types 0x20 to 0x25 belong to this controller.
    return dataType >= itemRules.infoDataType && dataType <= itemRules.infoDataType + kLastOffset;
}

bool TransferController::isTransferDataType (std::uint8_t dataType) const noexcept
{
    // With an info type of 0x20, only 0x23 (import) and 0x25 (export) are transfers.
    return dataType == itemRules.infoDataType + kImportOffset || dataType == itemRules.infoDataType + kLastOffset;
}

void TransferController::connectionChanged (bool connected)
{
    if (! connected)
    {
        // The noted request, if any, is recorded as ended by the disconnect, and a waiting listing
        // hears that it failed.
        recordOutcome (-1, "Quillby is no longer connected");
        endListing (false);
    }
    // A kept-copy delete outside a batch is ended here and returns early, so no further transfer
    // warning follows.
    if (! connected && keptCopyDelete && ! batchRunning())
    {
        // Whatever stage it was in, nothing was deleted that the user was not told of.
        running.clear();
        if (keptCopyDelete->copying)
            keptCopyEnded (false, "Quillby is no longer connected");
        endKeptCopyDelete();
        return;
    }
    if (! connected)
        endKeptCopyDelete();
    if (! connected && batchRunning())
    {
        // The summary tells what did not finish.
        running.clear();
        const auto state = freeNameExportState();
        endFreeNameExport();
        batch->deviceGone (state.isNotEmpty() ? state + "Quillby is no longer connected." : juce::String());
        return;
    }
    if (! connected && running.isNotEmpty())
    {
        // The request layer has ended the transfer and closes its progress window; nothing
        // of it was kept on either side, and the user must know it did not happen.
        if (display != nullptr)
            display->showWarning (running, "The transfer did not finish. Quillby is no longer connected.");
        running.clear();
    }
}

//==============================================================================
void TransferController::askImport (int id, const juce::String& name, const juce::File& folder)
{
    // A recovery copy is recorded as a plain import, never under a batch owner's history word; the
    // id is narrowed to a byte for the request.
    noted = Noted { keptCopyDelete ? juce::String ("import") : historyWord ("import"), id, name, folder };
    ops->requestImport (static_cast<std::uint8_t> (id), name, folder);
}

void TransferController::askExport (const juce::File& file, const juce::File& recorded, const juce::String& name, int patternCount)
{
    // file is what is sent and recorded is what the history names, so a free-name export records
    // the user's file rather than its temporary copy.
    noted = Noted { historyWord ("export"), -1, name, recorded };
    // An export starts with a query; queryExportResponsed lets an accepted query run on into the
    // export itself.
    ops->requestQueryExport (file, patternCount);
}

void TransferController::askRename (int id, const juce::String& newName)
{
    // The history names the rename as "old -> new", with an empty old part when the number holds
    // no item.
    noted = Noted { "rename", id, ops->deviceNameOf (id).value_or (juce::String()) + " -> " + newName, {} };
    ops->requestRename (static_cast<std::uint8_t> (id), newName);
}

void TransferController::askDelete (int id, const juce::String& name)
{
    noted = Noted { "delete", id, name, {} };
    ops->requestDelete (static_cast<std::uint8_t> (id));
}

void TransferController::recordOutcome (int code, const juce::String& words)
{
    // Each noted request is recorded at most once: noted is cleared before the record, so later
    // answers without a new request add nothing.
    if (! noted)
        return;
    const auto n = *noted;
    noted.reset();
    record (n.action, n.slot, n.name, n.file, code == resultcode::kSuccess ? juce::String ("done") : words);
}

juce::String TransferController::historyWord (const char* own) const
{
    // A batch owner's history word replaces the action only while its batch runs.
    return batchRunning() && batchOptions.historyAction.isNotEmpty() ? batchOptions.historyAction : juce::String (own);
}

void TransferController::record (const juce::String& action, int slot, const juce::String& name, const juce::File& file,
                                 const juce::String& result) const
{
    // Each entry carries the kind's command-line word and the file's full path, which is empty
    // when no file was given.
    TransferHistory::add ({ action, itemRules.commandLineWord, name, slot, file.getFullPathName(), result });
}

//==============================================================================
juce::String TransferController::keepCopyThenDelete (int id)
{
    // Without a recovery folder the delete is asked for at once.
    const auto name = ops->deviceNameOf (id).value_or (juce::String());
    if (recoveryFolder == juce::File())
    {
        askDelete (id, name);
        return {};
    }
    // Returns a reason and sends nothing when the folder cannot be made or written; the trailing
    // period is trimmed so callers can put the reason in parentheses.
    if (! recoveryFolder.isDirectory() && ! recoveryFolder.createDirectory())
        return "the folder " + recoveryFolder.getFullPathName() + " cannot be created";
    if (const auto problem = ops->problemWritingImport (recoveryFolder); problem.isNotEmpty())
        return problem.trimCharactersAtEnd (".");
    // The flags are set before the import so startTransfer opens the steps window and
    // importResponsed sends the answer to keptCopyEnded.
    keptCopyDelete = KeptCopyDelete { id, name, true };
    keptDeleteFinished = false;
    *keptDeleteCopying = true;
    askImport (id, name, recoveryFolder);
    return {};
}

void TransferController::keptCopyEnded (bool copied, const juce::String& reason)
{
    // Acts only while a recovery copy is being made.
    if (! keptCopyDelete || ! keptCopyDelete->copying)
        return;
    if (copied)
    {
        // Copying ends, the recovery folder is trimmed to its newest copies, and the delete that
        // was waiting goes out.
        keptCopyDelete->copying = false;
        *keptDeleteCopying = false;
        RecoveryFolder::keepNewest();
        askDelete (keptCopyDelete->id, keptCopyDelete->name);
        return;
    }
    // A failed copy drops the delete, and the reason goes to the batch item or is shown as a
    // refusal.
    endKeptCopyDelete();
    const auto why = reason.trimCharactersAtEnd (".");
    if (batchRunning())
        batchTook (-1, "A copy could not be kept (" + why + "). Nothing was deleted.");
    else
        show (refuse (Refusal::copyNotKept, Action::remove, why));
}
