/*
 * Deletes one project or chord set from the device. checkArguments stores the kind and ID in
 * members. runOnDevice fetches that kind's list, lets the transfer controller refuse the removal
 * (the project in use, for instance), and keeps the item's name. It then sends the delete request
 * and turns the answer into an exit code.
 */
#include "DeleteCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"

namespace quillby::cli
{
DeleteCommand::DeleteCommand()
    : ItemCommand ("delete", "delete project|chordset ID [--device PATH]",
                   "Deletes an item from the device. The project in use on the device cannot be deleted.")
{
}

std::string DeleteCommand::checkArguments (const CliArguments& arguments)
{
    // Exactly two words are needed, e.g. "project 12"; a wrong count or kind word gives the usage
    // text, and a bad ID gets its own message.
    if (auto error = itemFrom (arguments.positional(), 2, "say \"project\" or \"chordset\" and the item's ID", kind, number); ! error.empty())
        return error;
    return {};
}

int DeleteCommand::runOnDevice (DeviceSession& session)
{
    const bool project = kind == ItemKind::project;
    const auto operation = std::string ("delete ") + word (kind) + " " + std::to_string (number);
    // The list is fetched first, so the check and the name lookup see the device's current items.
    if (const int exit = fetchList (session, kind, operation); exit != kExitOk)
        return exit;
    if (const int exit = refuse (operation, controllerFor (kind).checkDeviceItem (failuretext::Action::remove, number, number));
        exit != kExitOk)
        return exit;
    // The name is read before deleting, since the item is gone afterwards; it is empty when
    // unknown.
    const auto itemName = nameOnDevice (kind, number).value_or (juce::String());

    auto& requests = session.requests();
    // numberFrom has capped the ID at 63 or 99, so the cast to uint8 keeps the value.
    const auto event = session.run (
        [&] {
            if (project)
                requests.requestDeleteProject (static_cast<std::uint8_t> (number));
            else
                requests.requestDeleteChordset (static_cast<std::uint8_t> (number));
        },
        { project ? "deleteProject" : "deleteChordset" });
    if (const int exit = conclude (operation, event); exit != kExitOk)
        return exit;
    report ("deleted " + std::string (word (kind)) + " " + std::to_string (number) + " \"" + itemName.toStdString() + "\"");
    return kExitOk;
}
} // namespace quillby::cli
