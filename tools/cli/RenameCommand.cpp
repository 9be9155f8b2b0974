/*
 * Implements "rename": checkArguments takes the kind, the ID and the new name from the
 * positionals. runOnDevice applies the kind's controller checks in the page's order and only then
 * asks the device to rename. Each refusal or failed event returns its exit code at once, so the
 * rename request is sent only after every check has passed.
 */
#include "RenameCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"

namespace quillby::cli
{

RenameCommand::RenameCommand()
    : ItemCommand ("rename", "rename project|chordset ID NAME [--device PATH]",
                   "Renames an item on the device. The name has 1 to 12 (project) or 15 (chord set)\n"
                   "printable ASCII characters, none of \\ . / : * ? \" < > | ~, and is not on the device yet;\n"
                   "the project in use on the device cannot be renamed.")
{
}

std::string RenameCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    // itemFrom fills the kind and number fields from the first positionals. The 3 is the
    // positional count passed to it.
    if (auto error = itemFrom (p, 3, "say \"project\" or \"chordset\", the item's ID and the new name", kind, number); ! error.empty())
        return error;
    // The third word is read as UTF-8. Its characters are checked only at run time, by
    // checkNewName.
    newName = juce::String::fromUTF8 (p[2].c_str());
    return {};
}

int RenameCommand::runOnDevice (DeviceSession& session)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("rename ") + word (kind) + " " + std::to_string (number);
    // The page's checks in the page's order: the name, then (with the device's list) the
    // item, then whether the name is free.
    const auto rules = controllerFor (kind);
    // The name is checked before the list is fetched, so a bad name fails without any exchange
    // with the device.
    if (const int exit = refuse (operation, rules.checkNewName (newName)); exit != kExitOk)
        return exit;
    if (const int exit = fetchList (session, kind, operation); exit != kExitOk)
        return exit;
    // checkDeviceItem and checkNameFree look at the list that fetchList has just loaded, so they
    // must come after it.
    if (const int exit = refuse (operation, rules.checkDeviceItem (failuretext::Action::rename, number, number)); exit != kExitOk)
        return exit;
    if (const int exit = refuse (operation, rules.checkNameFree (failuretext::Action::rename, newName)); exit != kExitOk)
        return exit;

    auto& requests = session.requests();
    const auto event = session.run (
        [&] {
            // The ID is narrowed to one byte for either request. The event awaited is named after
            // the kind.
            if (project)
                requests.requestRenameProject (static_cast<std::uint8_t> (number), newName);
            else
                requests.requestRenameChordset (static_cast<std::uint8_t> (number), newName);
        },
        { project ? "renameProject" : "renameChordset" });
    if (const int exit = conclude (operation, event); exit != kExitOk)
        return exit;
    report ("renamed " + std::string (word (kind)) + " " + std::to_string (number) + " to \"" + newName.toStdString() + "\"");
    return kExitOk;
}
} // namespace quillby::cli
