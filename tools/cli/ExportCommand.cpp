#include "ExportCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"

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
    const auto k = p.size() == 2 ? kindFrom (p[0]) : std::nullopt;
    if (! k)
        return "say \"project\" or \"chordset\" and the file";
    kind = *k;
    file = juce::File::getCurrentWorkingDirectory().getChildFile (p[1]);
    return {};
}

int ExportCommand::runOnDevice (DeviceSession& session)
{
    juce::String itemName;
    const int exit = ItemTransfer::exportItem (session, kind, file, itemName);
    if (exit == kExitNameRefused)
        return fail (exit, std::string ("export ") + word (kind) + " \"" + itemName.toStdString() + "\": the device already has a "
                               + word (kind) + " of that name");
    return exit;
}
} // namespace quillby::cli
