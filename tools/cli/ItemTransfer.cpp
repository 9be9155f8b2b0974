#include "ItemTransfer.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
int ItemTransfer::importItem (DeviceSession& session, ItemKind kind, int number, const juce::String& name,
                              const juce::File& folder, juce::File& created)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("import ") + DeviceCommand::word (kind) + " " + std::to_string (number);
    const juce::String pattern = project ? "*.prj" : "*.chs";
    if (! folder.isDirectory())
        return fail (kExitOutputNotWritten, operation + ": the folder " + folder.getFullPathName().toStdString() + " does not exist");

    // The folder is the data directory for this transfer only; the user's setting is
    // put back before it is saved at the end of the program.
    auto* settings = DirectorySettingManager::getInstance();
    const auto previous = settings->getDataDirectory();
    settings->setDataDirectory (folder.getFullPathName());
    const auto before = folder.findChildFiles (juce::File::findFiles, false, pattern);

    ItemDataManager& data = project ? static_cast<ItemDataManager&> (*ProjectDataManager::getInstance())
                                    : static_cast<ItemDataManager&> (*ChordsetDataManager::getInstance());
    data.setImportName (name);
    auto& requests = session.requests();
    const auto event = session.run (
        [&] {
            if (project)
                requests.requestImportProjectData (static_cast<std::uint8_t> (number));
            else
                requests.requestImportChordsetData (static_cast<std::uint8_t> (number));
        },
        { project ? "importProject" : "importChordset" }, operation);
    settings->setDataDirectory (previous);

    created = juce::File();
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, pattern))
        if (! before.contains (f))
            created = f;
    if (event.code == 174 && created.existsAsFile())
        return kExitOk;
    if (const int exit = DeviceCommand::conclude (operation, event, session.wasCancelled()); exit != kExitOk)
        return exit;
    return fail (kExitDeviceFailure, operation + ": no file was written");
}

int ItemTransfer::exportItem (DeviceSession& session, ItemKind kind, const juce::File& file, juce::String& itemName)
{
    const bool project = kind == ItemKind::project;
    const auto word = std::string (DeviceCommand::word (kind));
    const auto path = file.getFullPathName().toStdString();
    juce::MemoryBlock block;
    const bool readable = project ? ProjectDataManager::readHeaderBlock (file, block) : ChordsetDataManager::readChordsetBlock (file, block);
    if (! readable)
        return fail (kExitUnreadableInput, "export " + word + ": cannot read " + path + " as a " + word + " file");

    itemName = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                              ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
    const auto operation = "export " + word + " \"" + itemName.toStdString() + "\"";
    if (const int exit = DeviceCommand::fetchList (session, kind); exit != kExitOk)
        return exit;
    const bool taken = project ? ProjectDataManager::getInstance()->nameExistsOnDevice (itemName)
                               : ChordsetDataManager::getInstance()->nameExistsOnDevice (itemName);
    if (taken)
        return kExitNameRefused;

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
    if (const int exit = DeviceCommand::conclude (operation, event, session.wasCancelled()); exit != kExitOk)
        return exit;
    report ("exported " + word + " \"" + itemName.toStdString() + "\""
            + (project ? " with " + std::to_string (furtherBlocks) + " pattern blocks" : std::string())
            + " to the device");
    return kExitOk;
}
} // namespace quillby::cli
