/*
 * Holds the item transfers that several commands share. importItem asks the device for one item
 * and finds the file that was written by comparing folder listings taken before and after the run.
 * exportItem checks a whole item file, refuses a name the device already has, and sends the file
 * as a query followed by export steps. Both report their failures under an operation text that
 * names the item, and both map the final event to an exit code through DeviceCommand::conclude.
 */
#include "ItemTransfer.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "devicelink/requests/RequestCodes.h"
#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
int ItemTransfer::refuseUnwritableFolder (ItemKind kind, const juce::File& folder, const std::string& operation)
{
    // This is the page's folder check in the command line's words; refuse answers 0 when the check
    // passes.
    return DeviceCommand::refuse (operation, DeviceCommand::controllerFor (kind).checkImportFolder (folder));
}

int ItemTransfer::importItem (DeviceSession& session, ItemKind kind, int number, const juce::String& name,
                              const juce::File& folder, juce::File& created)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("import ") + DeviceCommand::word (kind) + " " + std::to_string (number);
    auto rules = DeviceCommand::controllerFor (kind);
    // Only files ending in the kind's extension are listed, so other files in the folder do not
    // affect the before/after comparison.
    const juce::String pattern = juce::String ("*") + rules.rules().extension;

    // This listing is taken before the request; a matching file that is missing from it afterwards
    // is taken to be the one the import wrote.
    const auto before = folder.findChildFiles (juce::File::findFiles, false, pattern);
    const auto event = session.run ([&] { rules.operations().requestImport (static_cast<std::uint8_t> (number), name, folder); },
                                    { project ? "importProject" : "importChordset" }, operation);
    // The request layer names no folder; the same check as before says which and why.
    if (event.code == resultcode::kDataNotWritable && event.name != "cancelled")
        if (const int exit = refuseUnwritableFolder (kind, folder, operation); exit != kExitOk)
            return exit;

    // If several new matching files appear, the loop keeps the last one listed. If none appears,
    // created stays an empty File and the existence test below fails.
    created = juce::File();
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, pattern))
        if (! before.contains (f))
            created = f;
    // Success needs all three conditions: no cancel, a success code, and a file that exists. A
    // success code with no new file falls through to the failure at the end.
    if (event.name != "cancelled" && event.code == resultcode::kSuccess && created.existsAsFile())
        return kExitOk;
    // conclude answers 0 only for the success result, so reaching the next line means the device
    // reported success but no new file was found.
    if (const int exit = DeviceCommand::conclude (operation, event); exit != kExitOk)
        return exit;
    return fail (kExitDeviceFailure, operation + ": no file was written");
}
int ItemTransfer::exportItem (DeviceSession& session, ItemKind kind, const juce::File& file, juce::String& itemName)
{
    const bool project = kind == ItemKind::project;
    const auto word = std::string (DeviceCommand::word (kind));
    const auto path = file.getFullPathName().toStdString();
    // The kind and the whole length are checked against block 0 before the device is asked.
    if (const auto problem = ItemFileFormat::problemWithWholeFile (file, project); problem.isNotEmpty())
        return fail (kExitUnreadableInput, "export " + word + ": cannot read " + path + " as a " + word + " file: " + problem.toStdString());
    // Block 0 is read only after the whole file has passed the check above, so the result of the
    // read is not tested.
    juce::MemoryBlock block;
    ItemFileFormat::readWholeBlockAt (file, 0, block);

    itemName = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                              ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
    const auto operation = "export " + word + " \"" + itemName.toStdString() + "\"";
    // The device list must be current before checkNameFree can compare the name against it.
    if (const int exit = DeviceCommand::fetchList (session, kind, operation); exit != kExitOk)
        return exit;
    // A true result means the name is taken or not allowed, and the command ends with
    // kExitNameRefused before anything is sent.
    if (DeviceCommand::controllerFor (kind).checkNameFree (failuretext::Action::exportItem, itemName))
        return kExitNameRefused;

    // A project sends as many further blocks as its header counts; a chord set sends none.
    const int furtherBlocks = project ? ProjectDataManager::patternCountOf (block) : 0;
    auto& requests = session.requests();
    const auto event = session.run (
        [&] {
            if (project)
                requests.requestQueryExportableProject (file, furtherBlocks);
            else
                requests.requestQueryExportableChordset (file);
        },
        // A further block that cannot be read (the file changed since the check) is
        // reported before the device's final answer, so it does not end the wait.
        project ? std::set<std::string> { "queryExportProject", "exportProject" }
                : std::set<std::string> { "queryExportChordset", "exportChordset", "readChordsetFileError" },
        operation);

    // A further block that cannot be read aborts the export on the device, which then ends it normally.
    if (session.saw ("readProjectFileError") && event.name != "cancelled")
        return fail (kExitUnreadableInput, operation + ": " + path + " cannot be read to its end; the device was told to drop it");
    // Any result other than success ends the command here, with conclude's line and its exit code.
    if (const int exit = DeviceCommand::conclude (operation, event); exit != kExitOk)
        return exit;
    // A Ctrl+C that arrived after the device's final answer did not stop the export, so the export
    // is still reported as done, with a note saying the cancel came too late.
    if (DeviceSession::interrupted())
        note (operation + ": the cancel came too late, the export had already finished");
    report ("exported " + word + " \"" + itemName.toStdString() + "\""
            + (project ? " with " + std::to_string (furtherBlocks) + " pattern blocks" : std::string())
            + " to the device");
    return kExitOk;
}
} // namespace quillby::cli
