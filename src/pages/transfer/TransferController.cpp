#include "TransferController.h"

#include "devicelink/engine/HidDeviceManager.h"
#include "protocol/ItemNameRules.h"
#include "protocol/ResultCodes.h"
#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"

using failuretext::Action;
using failuretext::Refusal;
using failuretext::Request;

namespace
{
// The kind's data types run from its info request to its export: info, delete, rename,
// import, query, export.
constexpr int kImportOffset = 3;
constexpr int kLastOffset = 5; // the export
} // namespace

TransferController::TransferController (TransferItem item, std::unique_ptr<TransferItemOps> itemOps)
    : itemRules (TransferItemRules::of (item)), ops (std::move (itemOps))
{
}

//==============================================================================
TransferController::Verdict TransferController::refuse (Refusal reason, Action action, const juce::String& detail) const
{
    return Refused { reason, failuretext::forRefusal (reason, action, itemRules.item, detail) };
}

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

TransferController::Verdict TransferController::checkNameFree (Action action, const juce::String& name) const
{
    if (ops->nameExistsOnDevice (name))
        return refuse (Refusal::nameTaken, action, name);
    return {};
}

TransferController::Verdict TransferController::checkImportFolder (const juce::File& folder) const
{
    if (const auto problem = ops->problemWritingImport (folder); problem.isNotEmpty())
        return refuse (Refusal::folderNotWritable, Action::import, problem);
    return {};
}

//==============================================================================
bool TransferController::show (const Verdict& verdict) const
{
    if (! verdict)
        return false;
    show (verdict->text);
    return true;
}

void TransferController::show (const failuretext::Text& text) const
{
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

juce::String TransferController::answerWords (Request request, int code, const juce::String& cause) const
{
    return failuretext::forAnswer (request, itemRules.item, code, cause).window;
}

//==============================================================================
bool TransferController::importItem (int id, const juce::String& name, const juce::File& folder)
{
    if (! juce::isPositiveAndNotGreaterThan (id, itemRules.maxDeviceId))
        return false;
    // The request layer checks the folder when the request runs and answers 2008 when it
    // cannot take the file; the folder is kept to name it then.
    importFolder = folder;
    ops->requestImport (static_cast<std::uint8_t> (id), name, folder);
    return true;
}

bool TransferController::exportFile (const juce::File& file, const juce::String& name, int patternCount)
{
    if (! file.existsAsFile())
        return false;
    if (show (checkNameFree (Action::exportItem, name)))
        return false;
    ops->requestQueryExport (file, patternCount);
    return true;
}

bool TransferController::renameDeviceItem (int pickedId, int idNow, const juce::String& newName)
{
    auto verdict = checkDeviceItem (Action::rename, pickedId, idNow);
    if (! verdict)
        verdict = checkNameFree (Action::rename, newName);
    if (show (verdict))
        return false;
    ops->requestRename (static_cast<std::uint8_t> (idNow), newName);
    return true;
}

bool TransferController::deleteDeviceItem (int pickedId, int idNow)
{
    if (show (checkDeviceItem (Action::remove, pickedId, idNow)))
        return false;
    ops->requestDelete (static_cast<std::uint8_t> (idNow));
    return true;
}

bool TransferController::renameComputerFile (const juce::File& file, const juce::String& newName)
{
    if (! file.existsAsFile())
        return false;
    if (! ItemFileFormat::writeNameField (file, newName))
    {
        show (refuse (Refusal::fileOpenElsewhere, Action::rename));
        return false;
    }
    if (display != nullptr)
        display->computerFilesChanged();
    return true;
}

bool TransferController::deleteComputerFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    if (! file.deleteFile())
    {
        show (refuse (Refusal::fileOpenElsewhere, Action::remove));
        return false;
    }
    if (display != nullptr)
        display->computerFilesChanged();
    return true;
}

//==============================================================================
juce::String TransferController::batchRefusal (TransferBatch::Job job, const TransferBatch::Item& item) const
{
    using Job = TransferBatch::Job;
    if (! ops->isConnected())
        return failuretext::forRefusal (Refusal::notConnected, job == Job::remove ? Action::remove : Action::import, itemRules.item).window;
    // The list may have changed since the items were picked: the number must still hold the name.
    if (job != Job::exportFiles && ops->deviceNameOf (item.id) != item.name)
        return "Quillby no longer holds it under that number.";
    switch (job)
    {
        case Job::import:
            if (const auto refused = checkImportFolder (importFolder))
                return refused->text.window;
            return {};
        case Job::exportFiles:
            if (const auto problem = ItemFileFormat::problemWithWholeFile (item.file, itemRules.item == TransferItem::project);
                problem.isNotEmpty())
                return "Could not read " + item.file.getFullPathName() + ": " + problem;
            if (const auto refused = checkNameFree (Action::exportItem, item.name))
                return refused->text.window;
            return {};
        case Job::remove:
            if (const auto refused = checkDeviceItem (Action::remove, item.id, item.id))
                return refused->text.window;
            return {};
    }
    return {};
}

bool TransferController::startBatch (TransferBatch::Job job, juce::Array<TransferBatch::Item> items, const juce::File& folder)
{
    if (batchRunning() || items.isEmpty())
        return false;
    importFolder = folder;
    TransferBatch::Steps steps;
    steps.refusal = [this, job] (const TransferBatch::Item& item) { return batchRefusal (job, item); };
    steps.request = [this, job] (const TransferBatch::Item& item) {
        switch (job)
        {
            case TransferBatch::Job::import: ops->requestImport (static_cast<std::uint8_t> (item.id), item.name, importFolder); break;
            case TransferBatch::Job::exportFiles: ops->requestQueryExport (item.file, item.patterns); break;
            case TransferBatch::Job::remove: ops->requestDelete (static_cast<std::uint8_t> (item.id)); break;
        }
    };
    batch = std::make_shared<TransferBatch> (job, itemRules, std::move (items), std::move (steps));
    batch->onEnded = [this] { batchEnded(); };
    batchFinished = false;
    if (display != nullptr)
        display->openBatchWindow (batch->summaryTitle(), batch, batchFinished);
    batch->start();
    return true;
}

void TransferController::cancelBatch()
{
    if (! batchRunning())
        return;
    batch->cancel();
    if (running.isNotEmpty())
        ops->cancelTransfer();
}

bool TransferController::batchTook (int code, const juce::String& words)
{
    if (! batchRunning())
        return false;
    batch->itemEnded (code, words);
    return true;
}

void TransferController::batchEnded()
{
    // Called from inside the batch, which stays (ended) until the next one starts.
    batchFinished = true;
    const auto title = batch->summaryTitle();
    const auto summary = batch->summary();
    const bool devicesChanged = batch->getJob() != TransferBatch::Job::import;
    running.clear();
    if (display != nullptr)
    {
        if (devicesChanged)
            display->deviceItemsChanged();
        display->computerFilesChanged();
        display->showWarning (title, summary);
    }
}

bool TransferController::checkDroppedFiles (const juce::Array<juce::File>& files)
{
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
        for (int n = 2; target.exists(); ++n)
            target = folder.getChildFile (file.getFileNameWithoutExtension() + "_" + juce::String (n) + file.getFileExtension());
        if (target == file || ! file.copyFileTo (target))
            failed.add (file.getFileName());
    }
    if (display != nullptr)
    {
        display->computerFilesChanged();
        if (! failed.isEmpty())
            display->showWarning ({}, "Could not copy into " + folder.getFullPathName() + ":\n" + failed.joinIntoString ("\n"));
    }
    return failed.isEmpty();
}

bool TransferController::exportFiles (const juce::Array<juce::File>& files)
{
    const bool project = itemRules.item == TransferItem::project;
    juce::Array<TransferBatch::Item> items;
    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ItemFileFormat::readWholeBlockAt (file, 0, block);
        const auto name = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, itemRules.maxNameLength);
        items.add ({ -1, name, file, project ? ProjectDataManager::patternCountOf (block) : -1 });
    }
    if (items.size() == 1)
        return exportFile (items[0].file, items[0].name, items[0].patterns);
    return startBatch (TransferBatch::Job::exportFiles, items);
}

//==============================================================================
void TransferController::infoResponsed (int code, bool changed)
{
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
}

void TransferController::deleteResponsed (int code)
{
    if (! batchTook (code, answerWords (Request::remove, code)))
        showAnswer (Request::remove, code);
}

void TransferController::renameResponsed (int code)
{
    showAnswer (Request::rename, code);
}

void TransferController::importResponsed (int code)
{
    running.clear();
    if (code == resultcode::kSuccess && display != nullptr)
        display->computerFilesChanged();
    // The request layer names no folder; the same check says which and why. Should the
    // folder have recovered since, the words of the code stand alone.
    const auto cause = code == resultcode::kDataNotWritable ? ops->problemWritingImport (importFolder) : juce::String();
    if (! batchTook (code, answerWords (Request::import, code, cause)))
        showAnswer (Request::import, code, cause);
}

void TransferController::queryExportResponsed (int code)
{
    // A query the device accepts goes on into the export, whose answer ends the item.
    if (code == resultcode::kSuccess || ! batchTook (code, answerWords (Request::queryExport, code)))
        showAnswer (Request::queryExport, code);
}

void TransferController::exportResponsed (int code)
{
    running.clear();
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
    running = transferTitle;
    // A batch has one window for all its items.
    if (display != nullptr && ! batchRunning())
        display->openProgressWindow (running, "Transferring...", true);
}

void TransferController::deleteStarted()
{
    if (display != nullptr && ! batchRunning())
        display->openProgressWindow (title ("Delete"), "Deleting...", false);
}

void TransferController::renameStarted()
{
    if (display != nullptr)
        display->openProgressWindow (title ("Rename"), "Renaming...", false);
}

void TransferController::linkErrorOccurred (std::uint8_t dataType, int linkResult, bool showIt)
{
    if (! isOwnDataType (dataType))
        return;
    // A running transfer stays marked when the error came from an unplug: the user is told
    // that too once the connection is seen gone. Any other link error has ended it.
    const auto kind = HidDeviceManager::failureKindOf (static_cast<HidDeviceManager::eResult> (linkResult));
    if (isTransferDataType (dataType) && kind != HidDeviceManager::FailureKind::deviceGone)
        running.clear();
    const auto text = failuretext::forLinkError (dataType, linkResult);
    // The request has ended without an answer. A batch item the device took away with it
    // ends when the connection is seen gone.
    if (dataType != itemRules.infoDataType && batchRunning())
    {
        if (kind != HidDeviceManager::FailureKind::deviceGone)
            batchTook (-1, text.window);
        return;
    }
    if (showIt)
        show (text);
}

void TransferController::transferCancelled (std::uint8_t dataType)
{
    if (! isTransferDataType (dataType))
        return;
    running.clear();
    if (batchRunning())
        batch->itemCancelled();
}

bool TransferController::isOwnDataType (std::uint8_t dataType) const noexcept
{
    return dataType >= itemRules.infoDataType && dataType <= itemRules.infoDataType + kLastOffset;
}

bool TransferController::isTransferDataType (std::uint8_t dataType) const noexcept
{
    return dataType == itemRules.infoDataType + kImportOffset || dataType == itemRules.infoDataType + kLastOffset;
}

void TransferController::connectionChanged (bool connected)
{
    if (! connected && batchRunning())
    {
        // The summary tells what did not finish.
        running.clear();
        batch->deviceGone();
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
