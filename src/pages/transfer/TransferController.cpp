#include "TransferController.h"

#include "devicelink/engine/HidDeviceManager.h"
#include "protocol/ItemNameRules.h"
#include "protocol/ResultCodes.h"
#include "storage/ItemFileFormat.h"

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
    showAnswer (Request::remove, code);
}

void TransferController::renameResponsed (int code)
{
    showAnswer (Request::rename, code);
}

void TransferController::importResponsed (int code)
{
    running.clear();
    if (code == resultcode::kSuccess)
    {
        if (display != nullptr)
            display->computerFilesChanged();
        return;
    }
    // The request layer names no folder; the same check says which and why. Should the
    // folder have recovered since, the words of the code stand alone.
    const auto cause = code == resultcode::kDataNotWritable ? ops->problemWritingImport (importFolder) : juce::String();
    showAnswer (Request::import, code, cause);
}

void TransferController::queryExportResponsed (int code)
{
    showAnswer (Request::queryExport, code);
}

void TransferController::exportResponsed (int code)
{
    running.clear();
    showAnswer (Request::exportItem, code);
}

void TransferController::importStarted()
{
    running = title ("Import");
    if (display != nullptr)
        display->openProgressWindow (running, "Transferring...", true);
}

void TransferController::exportStarted()
{
    running = title ("Export");
    if (display != nullptr)
        display->openProgressWindow (running, "Transferring...", true);
}

void TransferController::deleteStarted()
{
    if (display != nullptr)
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
    if (showIt)
        show (failuretext::forLinkError (dataType, linkResult));
}

void TransferController::transferCancelled (std::uint8_t dataType)
{
    if (isTransferDataType (dataType))
        running.clear();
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
    if (! connected && running.isNotEmpty())
    {
        // The request layer has ended the transfer and closes its progress window; nothing
        // of it was kept on either side, and the user must know it did not happen.
        if (display != nullptr)
            display->showWarning (running, "The transfer did not finish. Quillby is no longer connected.");
        running.clear();
    }
}
