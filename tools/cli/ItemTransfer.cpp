#include "ItemTransfer.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
int ItemTransfer::importItem (DeviceSession& session, ItemKind kind, int number, const juce::String& name,
                              const juce::File& folder, juce::File& created)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("import ") + DeviceCommand::word (kind) + " " + std::to_string (number);
    const juce::String pattern = project ? "*.prj" : "*.chs";
    if (! folder.createDirectory())
        return fail (kExitOutputNotWritten, operation + ": cannot create " + folder.getFullPathName().toStdString());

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
} // namespace quillby::cli
