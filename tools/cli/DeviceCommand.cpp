/*
 * Base for commands that talk to a device. run checks the arguments, sets up Ctrl+C handling,
 * connects a DeviceSession to the --device path and passes it to runOnDevice. runInSession skips
 * the connection for a caller that already holds a session. The helpers parse item kinds and IDs
 * and fetch item lists. They also turn device events, answer codes and transfer refusals into one
 * failure line and an exit code.
 */
#include "DeviceCommand.h"

#include "CliReport.h"
#include "ExitCodes.h"
#include "devicelink/requests/RequestCodes.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"

namespace quillby::cli
{
namespace
{
    // Unlisted codes, unknown ones included, become kExitDeviceFailure; both write failures share
    // kExitOutputNotWritten.
    int exitCodeForResult (int code)
    {
        switch (code)
        {
            case resultcode::kRefused: return kExitRefused;
            case resultcode::kNoRoom: return kExitNoRoom;
            case resultcode::kBusy: return kExitBusy;
            case resultcode::kDevicePatternOld: return kExitDevicePatternOld;
            case resultcode::kApplicationPatternOld: return kExitApplicationPatternOld;
            case resultcode::kPatternCheckFailed: return kExitConversionUnfinished;
            case resultcode::kMidiFileNotWritten:
            case resultcode::kDataNotWritable: return kExitOutputNotWritten;
            default: return kExitDeviceFailure;
        }
    }

} // namespace

CliArguments::Spec DeviceCommand::argumentSpec() const
{
    CliArguments::Spec spec;
    spec.valueOptions = valueOptions();
    // --device is added to every command's own value options, so subclasses need not list it.
    spec.valueOptions.insert ("--device");
    return spec;
}

int DeviceCommand::run (const CliArguments& arguments)
{
    if (const auto error = checkArguments (arguments); ! error.empty())
        return fail (kExitUsage, name() + ": " + error + " (see " + name() + " --help)");

    // Interrupts are caught before connecting, so a Ctrl+C during connect is seen as a cancel.
    DeviceSession::catchInterrupts();
    DeviceSession session (arguments.get ("--device"));
    // A failed connect caused by Ctrl+C reports a cancel; any other failed connect is caught by
    // the isConnected check below.
    if (! session.connect() && DeviceSession::interrupted())
        return fail (kExitCancelled, name() + ": cancelled");
    if (! session.requests().isConnected())
        return fail (kExitNoDevice, name() + ": no Quillby is connected (start quillby-sim, or give its socket with --device or QUILLBY_VIRTUAL_DEVICE)");
    return runOnDevice (session);
}

int DeviceCommand::runInSession (DeviceSession& session, const CliArguments& arguments)
{
    if (const auto error = checkArguments (arguments); ! error.empty())
        return fail (kExitUsage, name() + ": " + error + " (see " + name() + " --help)");
    return runOnDevice (session);
}

std::optional<ItemKind> DeviceCommand::kindFrom (const std::string& text)
{
    if (text == "project" || text == "projects")
        return ItemKind::project;
    if (text == "chordset" || text == "chordsets")
        return ItemKind::chordset;
    return std::nullopt;
}

std::optional<int> DeviceCommand::numberFrom (const std::string& text, ItemKind kind)
{
    // Projects go up to 63 and chord sets up to 99. The digit and length checks keep stoi away
    // from empty text, signs and overflow. For example, "064" as a project is three digits but 64
    // > 63, so it is refused; "07" gives 7.
    const int limit = kind == ItemKind::project ? 63 : 99;
    if (text.empty() || text.size() > 3 || ! juce::String (text).containsOnly ("0123456789"))
        return std::nullopt;
    const int value = std::stoi (text);
    if (value > limit)
        return std::nullopt;
    return value;
}

std::string DeviceCommand::itemFrom (const std::vector<std::string>& positional, std::size_t count, const std::string& usage,
                                     ItemKind& kind, int& number)
{
    // The count must match exactly and be at least 2; a wrong kind word also answers the usage
    // text.
    const auto k = positional.size() == count && count >= 2 ? kindFrom (positional[0]) : std::nullopt;
    if (! k)
        return usage;
    const auto n = numberFrom (positional[1], *k);
    if (! n)
        return "\"" + positional[1] + "\" is not a " + word (*k) + " ID";
    kind = *k;
    number = *n;
    return {};
}

int DeviceCommand::fetchList (DeviceSession& session, ItemKind kind, const std::string& operation)
{
    const bool project = kind == ItemKind::project;
    auto& requests = session.requests();
    const auto event = session.run ([&] { project ? requests.requestGetProjectInfo() : requests.requestGetChordsetInfo(); },
                                    { project ? "projectInfo" : "chordsetInfo" });
    return conclude (operation, event);
}

std::optional<juce::String> DeviceCommand::nameOnDevice (ItemKind kind, int number)
{
    return makeTransferItemOps (kind)->deviceNameOf (number);
}

int DeviceCommand::conclude (const std::string& operation, const DeviceSession::Event& event)
{
    // The named events are checked first. Any other event, such as the answer to a request, falls
    // through to its result code.
    const auto& e = event.name;
    if (e == "cancelled")
        return fail (kExitCancelled, operation + ": cancelled");
    if (e == "disconnected")
        return fail (kExitNoDevice, operation + ": the device was disconnected");
    if (e == "noAnswer")
        return fail (kExitNoAnswer, operation + ": the device did not answer");
    if (e == "sendError" || e == "receiveError")
    {
        // For send and receive errors the code carries a HidDeviceManager result. A gone or silent
        // device maps to the same exits as "disconnected" and "noAnswer", so callers like backup
        // stop on them; a bad packet is a transfer failure.
        const auto result = static_cast<HidDeviceManager::eResult> (event.code);
        const auto words = HidDeviceManager::describeResult (result).toStdString();
        switch (HidDeviceManager::failureKindOf (result))
        {
            case HidDeviceManager::FailureKind::deviceGone: return fail (kExitNoDevice, operation + ": " + words);
            case HidDeviceManager::FailureKind::deviceSilent: return fail (kExitNoAnswer, operation + ": " + words);
            case HidDeviceManager::FailureKind::none:
            case HidDeviceManager::FailureKind::badPacket: break;
        }
        return fail (kExitTransferFailed, operation + ": " + words);
    }
    if (e == "readProjectFileError" || e == "readChordsetFileError")
        return fail (kExitUnreadableInput, operation + ": the file cannot be read or is not a Quillby file");
    if (e == "readSmfError")
        return fail (kExitMidiFileRejected, operation + ": the MIDI file cannot be turned into a pattern");

    const auto code = event.code;
    if (code == resultcode::kSuccess)
        return kExitOk;
    const auto words = failuretext::forAnswer (failuretext::Request::other, ItemKind::project, code).commandLine;
    return fail (exitCodeForResult (code), operation + ": " + words.toStdString());
}

TransferController DeviceCommand::controllerFor (ItemKind kind)
{
    return TransferController (kind, makeTransferItemOps (kind));
}

int DeviceCommand::refuse (const std::string& operation, const TransferController::Verdict& verdict)
{
    // An empty verdict means the controller allows the operation.
    if (! verdict)
        return kExitOk;
    // Every name problem, an item in use and a taken name all give kExitNameRefused; the value
    // after the switch covers any reason outside the listed ones.
    const auto exit = [&] {
        switch (verdict->reason)
        {
            case failuretext::Refusal::notConnected: return kExitNoDevice;
            case failuretext::Refusal::noSuchItem: return kExitNoSuchItem;
            case failuretext::Refusal::folderNotWritable: return kExitOutputNotWritten;
            case failuretext::Refusal::fileOpenElsewhere: return kExitUnreadableInput;
            case failuretext::Refusal::nameTooLong:
            case failuretext::Refusal::nameEmpty:
            case failuretext::Refusal::nameHasForbiddenCharacter:
            case failuretext::Refusal::itemInUse:
            case failuretext::Refusal::nameTaken: return kExitNameRefused;
            case failuretext::Refusal::copyNotKept: return kExitDeviceFailure;
        }
        return kExitDeviceFailure;
    }();
    return fail (exit, operation + ": " + verdict->text.commandLine.toStdString());
}
} // namespace quillby::cli
