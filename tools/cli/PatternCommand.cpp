/*
 * Implements "pattern": checkArguments picks the direction, the bar count and the file, and
 * runOnDevice hands over to get or send. get asks for the pattern info, sets the export length on
 * the shared PatternDataManager, then requests the import and moves the converted file out of its
 * temporary folder. send sets the import length, asks the device to take the MIDI file, and prints
 * the quantise summary the data manager keeps. Each device step goes through session.run and
 * conclude, and any result other than kExitOk ends the command.
 */
#include "PatternCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "OutputFolder.h"
#include "pattern/midi/PatternDataManager.h"

namespace quillby::cli
{
namespace
{
    // send allows at most 8 bars and get at most 32. checkArguments chooses the bound by
    // direction, so "--bars 16" is refused for send but accepted for get.
    constexpr int kMinBars = 1;
    constexpr int kMaxGetBars = 32;
    constexpr int kMaxSendBars = 8;
    constexpr int kDefaultBars = 8;
} // namespace

std::string PatternCommand::synopsis() const
{
    return "pattern get [--bars N] -o FILE.mid [--device PATH]\n  pattern send FILE.mid [--bars N] [--device PATH]";
}

std::string PatternCommand::description() const
{
    return "get: plays the device's current pattern through the sequencer model for N bars\n"
           "(1 to 32, default 8) and writes it as a Standard MIDI File.\n"
           "send: quantises a MIDI file into N bars (1 to 8, default 8), sends it to the\n"
           "device as its current pattern and says which notes did not fit.";
}

std::string PatternCommand::checkArguments (const CliArguments& arguments)
{
    const auto& p = arguments.positional();
    if (p.empty() || (p[0] != "get" && p[0] != "send"))
        return "say \"get\" or \"send\"";
    sending = p[0] == "send";
    std::string error;
    // The allowed range depends on sending, so the direction has to be read first. When --bars is
    // absent, bars becomes kDefaultBars.
    if (! arguments.getInt ("--bars", kMinBars, sending ? kMaxSendBars : kMaxGetBars, kDefaultBars, bars, error))
        return error;
    // Relative paths, for both the MIDI input and the -o output, are resolved against the current
    // working directory.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (sending)
    {
        if (p.size() != 2 || arguments.has ("-o"))
            return "pattern send takes the MIDI file and no -o";
        file = cwd.getChildFile (p[1]);
        return {};
    }
    if (p.size() != 1 || ! arguments.has ("-o"))
        return "pattern get takes -o FILE.mid";
    file = cwd.getChildFile (arguments.get ("-o"));
    // Only get writes a file, so only its parent folder must already exist. send checks that its
    // input exists later, in send().
    return complaintAboutParentOf (file);
}

int PatternCommand::runOnDevice (DeviceSession& session)
{
    return sending ? send (session) : get (session);
}

int PatternCommand::get (DeviceSession& session)
{
    auto& requests = session.requests();
    auto* data = pattern::PatternDataManager::getInstance();
    const auto info = session.run ([&] { requests.requestGetPatternInfo(); }, { "patternInfo" });
    if (const int exit = conclude ("pattern get", info); exit != kExitOk)
        return exit;

    // The export length has to be on the shared data manager before the import request, because
    // the conversion plays that many bars.
    data->setExportLength (bars);
    const auto event = session.run ([&] { requests.requestImportPatternData(); }, { "importPattern" });
    if (const int exit = conclude ("pattern get", event); exit != kExitOk)
        return exit;
    // The conversion writes into a fresh temporary folder; the file is moved where it was asked for.
    const auto temporaryFolder = event.file.getParentDirectory();
    // The converted file sits alone in a fresh temporary folder. It is moved to the requested
    // path, and then the folder is removed.
    if (! event.file.moveFileTo (file))
        return fail (kExitOutputNotWritten, "pattern get: cannot write " + file.getFullPathName().toStdString());
    temporaryFolder.deleteRecursively();
    report ("wrote track " + std::to_string (data->getTrackNumber()) + ", pattern " + std::to_string (data->getPatternNumber())
            + " (" + std::to_string (bars) + " bars) to " + file.getFullPathName().toStdString());
    return kExitOk;
}

int PatternCommand::send (DeviceSession& session)
{
    if (! file.existsAsFile())
        return fail (kExitUnreadableInput, "pattern send: cannot read " + file.getFullPathName().toStdString() + ": no such file");
    auto& requests = session.requests();
    // The import length is set before the request, because the conversion quantises the file into
    // that many bars.
    pattern::PatternDataManager::getInstance()->setImportLength (bars);
    // The run ends on whichever of the three events arrives. conclude decides whether that event
    // counts as success.
    const auto event = session.run ([&] { requests.requestQueryExportablePattern (file); },
                                    { "queryExportPattern", "exportPattern", "readSmfError" });
    if (const int exit = conclude ("pattern send", event); exit != kExitOk)
        return exit;
    report ("sent " + file.getFullPathName().toStdString() + " (" + std::to_string (bars) + " bars) as the current pattern");
    // The request layer made the block on this session's converter: its summary is this file's.
    if (const auto sent = pattern::PatternDataManager::getInstance()->getQuantisedPreview(); sent != nullptr && sent->quantised)
        report (pattern::describeQuantiseSummary (*sent->quantised).toStdString());
    return kExitOk;
}
} // namespace quillby::cli
