#include "RestoreCommand.h"

#include <algorithm>

#include "CliReport.h"
#include "ExitCodes.h"
#include "ItemTransfer.h"
#include "OutputFolder.h"

namespace quillby::cli
{
std::string RestoreCommand::synopsis() const { return "restore DIR [--device PATH]"; }

std::string RestoreCommand::description() const
{
    return "Exports every .prj and .chs file of DIR (a backup) to the device, in the\n"
           "order of their file names. An item whose name the device already has is\n"
           "skipped; a file that fails is reported and the others are still tried; the\n"
           "first \"no room\" ends the restore. The exit code is that of the last failure.\n"
           "Ctrl+C stops the restore.";
}

std::string RestoreCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.size() != 1)
        return "say which folder to restore from";
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (p[0]);
    return complaintAboutFolder (folder);
}

int RestoreCommand::runOnDevice (DeviceSession& session)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.prj;*.chs");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });

    int result = kExitOk;
    int copied = 0, skipped = 0, failed = 0;
    for (const auto& file : files)
    {
        const auto kind = file.hasFileExtension ("prj") ? ItemKind::project : ItemKind::chordset;
        juce::String itemName;
        const int exit = ItemTransfer::exportItem (session, kind, file, itemName);
        if (exit == kExitCancelled)
            return exit;
        if (exit == kExitOk)
        {
            ++copied;
            continue;
        }
        if (exit == kExitNameRefused)
        {
            ++skipped;
            report ("skipped " + file.getFileName().toStdString() + ": the device already has a " + word (kind) + " named \""
                    + itemName.toStdString() + "\"");
            continue;
        }
        ++failed;
        result = exit;
        // Without the device the other files would only fail one after the other.
        if (exit == kExitNoDevice || exit == kExitNoAnswer)
        {
            fail (exit, std::string ("restore: stopped, ") + (exit == kExitNoDevice ? "the device went away" : "the device stopped answering"));
            break;
        }
        if (exit == kExitNoRoom)
        {
            const auto left = files.size() - (copied + skipped + failed);
            fail (exit, "restore: the device is full; stopped before " + std::to_string (left) + " more files");
            break;
        }
    }
    report ("restored " + std::to_string (copied) + " of " + std::to_string (files.size()) + " files from "
            + folder.getFullPathName().toStdString() + ": " + std::to_string (copied) + " copied, " + std::to_string (skipped)
            + " skipped, " + std::to_string (failed) + " failed");
    return result;
}
} // namespace quillby::cli
