/*
 * Implements the export command. checkArguments takes a kind and a file path before the device is
 * contacted, and runOnDevice relies on the kind and file set there. runOnDevice reads the file's
 * first block to get the item's name, fetches the device list, and refuses a name the device
 * already has. It then runs the query-and-export request on the session and turns the events it
 * heard into an exit code.
 */
#include "ExportCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
ExportCommand::ExportCommand()
    : ItemCommand ("export", "export project|chordset FILE [--device PATH]",
                   "Copies a .prj or .chs file to the device, which stores it under its own name\n"
                   "and the lowest free ID. A name already on the device is refused. Ctrl+C cancels.")
{
}

std::string ExportCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    // Anything but exactly two positional arguments, or a first word kindFrom does not accept,
    // leaves k empty and gives the single usage complaint.
    const auto k = p.size() == 2 ? kindFrom (p[0]) : std::nullopt;
    if (! k)
        return "say \"project\" or \"chordset\" and the file";
    kind = *k;
    // getChildFile keeps an absolute path as it is and resolves a relative one against the working
    // directory; for example, "a.prj" run from /home/u becomes /home/u/a.prj. Whether the file
    // exists is found out only when it is read in runOnDevice.
    file = juce::File::getCurrentWorkingDirectory().getChildFile (p[1]);
    return {};
}

int ExportCommand::runOnDevice (DeviceSession& session)
{
    const bool project = kind == ItemKind::project;
    const auto path = file.getFullPathName().toStdString();
    juce::MemoryBlock block;
    // Only the header block of a project is read here; it holds both the name field and the
    // pattern count used further down.
    const bool readable = project ? ProjectDataManager::readHeaderBlock (file, block) : ChordsetDataManager::readChordsetBlock (file, block);
    if (! readable)
        return fail (kExitUnreadableInput, std::string ("export ") + word (kind) + ": cannot read " + path + " as a " + word (kind) + " file");

    // The name is taken from a fixed offset inside the block, with the field size given as both
    // the field length and the limit.
    const auto itemName = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
    const auto operation = std::string ("export ") + word (kind) + " \"" + itemName.toStdString() + "\"";
    if (const int exit = fetchList (session, kind); exit != kExitOk)
        return exit;
    // The name is compared with the list fetched just above, so a name already on the device is
    // refused before anything is sent.
    const bool taken = project ? ProjectDataManager::getInstance()->nameExistsOnDevice (itemName)
                               : ChordsetDataManager::getInstance()->nameExistsOnDevice (itemName);
    if (taken)
        return fail (kExitNameRefused, operation + ": the device already has a " + word (kind) + " of that name");

    // A project's header gives how many pattern blocks follow it, and the request sends that many
    // further blocks; a chord set sends none.
    const int furtherBlocks = project ? ProjectDataManager::patternCountOf (block) : 0;
    auto& requests = session.requests();
    const auto event = session.run (
        [&] {
            if (project)
                requests.requestQueryExportableProject (file, furtherBlocks);
            else
                requests.requestQueryExportableChordset (file);
        },
        // A block 0 that cannot be read was checked above; a further block that cannot be
        // read is reported before the device's final answer, so it does not end the wait.
        project ? std::set<std::string> { "queryExportProject", "exportProject" }
                : std::set<std::string> { "queryExportChordset", "exportChordset", "readChordsetFileError" },
        operation);

    // A further block that cannot be read aborts the export on the device, which then ends it normally.
    if (session.saw ("readProjectFileError") && ! session.wasCancelled())
        return fail (kExitUnreadableInput, operation + ": " + path + " cannot be read to its end; the device was told to drop it");
    // conclude prints its own line for any result other than success, so only the success report
    // is left after it.
    if (const int exit = conclude (operation, event, session.wasCancelled()); exit != kExitOk)
        return exit;
    report ("exported " + std::string (word (kind)) + " \"" + itemName.toStdString() + "\""
            + (project ? " with " + std::to_string (furtherBlocks) + " pattern blocks" : std::string())
            + " to the device");
    return kExitOk;
}
} // namespace quillby::cli
