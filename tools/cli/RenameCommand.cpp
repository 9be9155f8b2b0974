#include "RenameCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
namespace
{
    // The name boxes of the pages take this many characters.
    constexpr int kProjectNameLength = 12;
    constexpr int kChordsetNameLength = 15;
} // namespace

RenameCommand::RenameCommand()
    : ItemCommand ("rename", "rename project|chordset ID NAME [--device PATH]",
                   "Renames an item on the device. The name has 1 to 12 (project) or 15 (chord set)\n"
                   "ASCII characters, none of \\ . / : * ? \" < > | ~, and is not on the device yet;\n"
                   "the project in use on the device cannot be renamed.")
{
}

std::string RenameCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (auto error = itemFrom (p, 3, "say \"project\" or \"chordset\", the item's ID and the new name", kind, number); ! error.empty())
        return error;
    newName = juce::String::fromUTF8 (p[2].c_str());
    return {};
}

int RenameCommand::runOnDevice (DeviceSession& session)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("rename ") + word (kind) + " " + std::to_string (number);
    const int maxLength = project ? kProjectNameLength : kChordsetNameLength;
    if (newName.isEmpty())
        return fail (kExitNameRefused, operation + ": the name is empty");
    if (newName.length() > maxLength)
        return fail (kExitNameRefused, operation + ": the name is longer than " + std::to_string (maxLength) + " characters");
    if (! ItemDataManager::isValidName (newName))
        return fail (kExitNameRefused, operation + ": the name has a character that is not allowed (\\ . / : * ? \" < > | ~ or non-ASCII)");

    if (const int exit = fetchList (session, kind); exit != kExitOk)
        return exit;
    if (! nameOnDevice (kind, number))
        return fail (kExitNoSuchItem, operation + ": the device has no such " + word (kind));
    const bool taken = project ? ProjectDataManager::getInstance()->nameExistsOnDevice (newName)
                               : ChordsetDataManager::getInstance()->nameExistsOnDevice (newName);
    if (taken)
        return fail (kExitNameRefused, operation + ": the device already has a " + word (kind) + " named \"" + newName.toStdString() + "\"");
    if (project && ProjectDataManager::getInstance()->getCurrentProjectId() == number)
        return fail (kExitNameRefused, operation + ": the project is in use on the device");

    auto& requests = session.requests();
    const auto event = session.run (
        [&] {
            if (project)
                requests.requestRenameProject (static_cast<std::uint8_t> (number), newName);
            else
                requests.requestRenameChordset (static_cast<std::uint8_t> (number), newName);
        },
        { project ? "renameProject" : "renameChordset" });
    if (const int exit = conclude (operation, event, false); exit != kExitOk)
        return exit;
    report ("renamed " + std::string (word (kind)) + " " + std::to_string (number) + " to \"" + newName.toStdString() + "\"");
    return kExitOk;
}
} // namespace quillby::cli
