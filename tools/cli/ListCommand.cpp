/*
 * Implements "list": checkArguments stores the single kind word in the inherited kind field.
 * runOnDevice fetches the device's list with fetchList, prints one row per item from the row
 * singletons, then prints the remaining room from the data managers. A failed fetch returns its
 * exit code before anything is printed.
 */
#include "ListCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "storage/ChordsetDataManager.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ProjectDataManager.h"

namespace quillby::cli
{
ListCommand::ListCommand()
    : ItemCommand ("list", "list projects|chordsets [--device PATH]",
                   "Lists the projects (ID, name, pattern blocks) or chord sets (ID, name) on the\n"
                   "device, then the room left on it.")
{
}

std::string ListCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    // If there is not exactly one positional word, or kindFrom does not know the word, k stays
    // empty and the complaint is returned.
    const auto k = p.size() == 1 ? kindFrom (p[0]) : std::nullopt;
    if (! k)
        return "say \"projects\" or \"chordsets\"";
    kind = *k;
    return {};
}

int ListCommand::runOnDevice (DeviceSession& session)
{
    // The rows and capacities printed below are read from singletons, so the list has to be
    // fetched before they are read.
    if (const int exit = fetchList (session, kind); exit != kExitOk)
        return exit;

    if (kind == ItemKind::project)
    {
        report ("ID   NAME                              PATTERNS");
        // Each row is the ID zero-padded to three digits, the name padded to 32 columns, then the
        // pattern count. For example, index 7 prints as "007". A name longer than 32 characters is
        // not cut and pushes the count to the right.
        for (const auto& row : *DeviceProjectRows::getInstance()->getRows())
            report (juce::String (row.index).paddedLeft ('0', 3).toStdString() + "  "
                    + row.name.paddedRight (' ', 32).toStdString() + "  " + std::to_string (row.patterns));
        const auto* data = ProjectDataManager::getInstance();
        report ("room for " + std::to_string (data->getRemainingProjectCapacity()) + " more projects and "
                + std::to_string (data->getRemainingPatternCapacity()) + " pattern blocks; project "
                + std::to_string (data->getCurrentProjectId()) + " is in use");
        return kExitOk;
    }
    report ("ID   NAME");
    for (const auto& row : *DeviceChordsetRows::getInstance()->getRows())
        report (juce::String (row.index).paddedLeft ('0', 3).toStdString() + "  " + row.name.toStdString());
    report ("room for " + std::to_string (ChordsetDataManager::getInstance()->getRemainingChordsetCapacity())
            + " more chord sets");
    return kExitOk;
}
} // namespace quillby::cli
