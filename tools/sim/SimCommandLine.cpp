/*
 * Turns the simulator's argument list into device options, fault settings and a help or error
 * result, and supplies the usage text. parse describes the options to CliArguments, then reads
 * each one back with the last occurrence winning, checking the counts, the pattern version and
 * every --malformed entry in turn. Only the first error is kept, because each check runs only
 * while the error is still empty. Unset socket and state paths get SimDevice's defaults at the
 * end, whether or not an error was found.
 */
#include "SimCommandLine.h"

#include <cstdlib>
#include <set>

#include "CliArguments.h"

namespace quillby::sim
{
namespace
{
    // Accepts only 1 to 9 decimal digits, so the value always fits in an int and atoi cannot
    // overflow: "999999999" passes, while "1000000000" and "-1" fail. Leading zeros are allowed,
    // so "007" gives 7.
    bool parseCount (const std::string& text, int& value)
    {
        if (text.empty() || text.find_first_not_of ("0123456789") != std::string::npos || text.size() > 9)
            return false;
        value = std::atoi (text.c_str());
        return true;
    }

    // strtol with base 0 takes decimal, 0x-prefixed hex or 0-prefixed octal, so "0x1F", "31" and
    // "037" all give 31. The whole text must be consumed, and the value must lie in 0..0xFE.
    bool parseDataType (const std::string& text, std::uint8_t& type)
    {
        char* end = nullptr;
        const long value = std::strtol (text.c_str(), &end, 0);
        if (text.empty() || end == nullptr || *end != 0 || value < 0 || value > 0xFE)
            return false;
        type = (std::uint8_t) value;
        return true;
    }
} // namespace

std::string SimCommandLine::helpText()
{
    return "Usage: quillby-sim [--socket PATH] [--state DIR] [faults...]\n"
           "\n"
           "A simulated Quillby on a Unix socket. Point the application at it with\n"
           "QUILLBY_VIRTUAL_DEVICE=PATH. Its projects, chord sets and current pattern live in\n"
           "DIR and survive restarts; a never-used DIR is filled with demo content.\n"
           "\n"
           "  --socket PATH            socket to listen on (default: " + SimDevice::defaultSocketPath() + ")\n"
           "  --state DIR              state folder (default: " + SimDevice::defaultStateFolder().getFullPathName().toStdString() + ")\n"
           "  --help                   this text\n"
           "  --faults-from-stdin      read fault lines from standard input while running: each\n"
           "                           line holds fault switches (below) and replaces every\n"
           "                           fault; an empty line clears them. \"faults: LINE\" is\n"
           "                           printed once a line is in force\n"
           "\n"
           "Faults:\n"
           "  --busy N                 answer the next N requests with status 2 (busy)\n"
           "  --refuse N               answer the next N requests with status 0 (refused)\n"
           "  --no-room                answer export queries with 0 (no room)\n"
           "  --crc-errors N           announce a wrong CRC for the next N blocks to the computer\n"
           "  --silence-after N        stop answering after N packets, until the connection closes\n"
           "  --disconnect-after N     close the connection after N packets\n"
           "  --delay-ms MS            wait MS milliseconds before every packet to the computer\n"
           "  --pattern-version V      old (0x9FFF), new (0xA001) or current (0xA000)\n"
           "  --malformed TYPE:SHAPE   answers of data TYPE (e.g. 0x00) one byte short or long\n"
           "                           (SHAPE: short or long); may be given more than once\n"
           "\n"
           "Stops on Ctrl+C or SIGTERM and removes its socket.\n";
}

SimCommandLine SimCommandLine::parse (const std::vector<std::string>& args)
{
    // Every value option may be repeated (the last one counts, "--malformed" collects all),
    // as scripts that start the simulator often append to a base set of options.
    static const std::set<std::string> counts { "--busy", "--refuse", "--crc-errors", "--silence-after",
                                                "--disconnect-after", "--delay-ms" };
    cli::CliArguments::Spec spec;
    spec.valueOptions = counts;
    spec.valueOptions.insert ({ "--socket", "--state", "--pattern-version", "--malformed" });
    // The copy is taken after every value option is inserted, which makes the socket, state,
    // pattern version and malformed options repeatable as well as the counts.
    spec.repeatableOptions = spec.valueOptions;
    spec.flagOptions = { "--no-room", "--faults-from-stdin" };
    const auto parsed = cli::CliArguments::parse (args, spec);

    SimCommandLine result;
    auto& o = result.options;
    auto& f = o.faults;
    result.showHelp = parsed.wantsHelp();
    result.error = parsed.error();
    // A leftover positional argument is reported only when CliArguments found nothing worse, so
    // CliArguments' own message takes precedence.
    if (result.error.empty() && ! parsed.positional().empty())
        result.error = "unknown option \"" + parsed.positional().front() + "\"";

    // Only reached after has() has confirmed the option, so the list is never empty when back()
    // runs.
    const auto last = [&parsed] (const std::string& option) { return parsed.getAll (option).back(); };
    // Leaves target untouched when the option is absent or an earlier error exists, so the
    // FaultSettings default stays in place.
    const auto count = [&] (const std::string& option, int& target) {
        if (result.error.empty() && parsed.has (option) && ! parseCount (last (option), target))
            result.error = option + " needs a whole number, not \"" + last (option) + "\"";
    };

    if (parsed.has ("--socket"))
        o.socketPath = last ("--socket");
    if (parsed.has ("--state"))
        o.stateFolder = juce::File::getCurrentWorkingDirectory().getChildFile (last ("--state"));
    count ("--busy", f.busyRequests);
    count ("--refuse", f.refusedRequests);
    count ("--crc-errors", f.crcErrors);
    count ("--silence-after", f.silenceAfterPackets);
    count ("--disconnect-after", f.disconnectAfterPackets);
    count ("--delay-ms", f.packetDelayMs);
    f.noRoom = parsed.has ("--no-room");
    result.faultsFromStandardInput = parsed.has ("--faults-from-stdin");

    if (result.error.empty() && parsed.has ("--pattern-version"))
    {
        const auto version = last ("--pattern-version");
        if (version == "old")
            f.patternVersion = kOldPatternVersion;
        else if (version == "new")
            f.patternVersion = kNewPatternVersion;
        else if (version == "current")
            f.patternVersion = kCurrentPatternVersion;
        else
            result.error = "--pattern-version is old, new or current, not \"" + version + "\"";
    }

    // Each occurrence adds or replaces an entry keyed by data type, so "0x05:short" followed by
    // "0x05:long" ends with 0x05 one byte long. The first bad entry stops the loop.
    for (const auto& v : parsed.getAll ("--malformed"))
    {
        if (! result.error.empty())
            break;
        const auto colon = v.find (':');
        std::uint8_t type = 0;
        // Only the first colon splits, so "0x05:short:x" yields the shape "short:x" and is
        // rejected.
        const auto shape = colon == std::string::npos ? std::string() : v.substr (colon + 1);
        if (colon == std::string::npos || ! parseDataType (v.substr (0, colon), type) || (shape != "short" && shape != "long"))
            result.error = "--malformed needs TYPE:short or TYPE:long, not \"" + v + "\"";
        else
            f.malformedAnswers[type] = shape == "short" ? AnswerLength::oneShort : AnswerLength::oneLong;
    }

    // Defaults are applied after all checks, so even a result that carries an error has a socket
    // path and a state folder.
    if (o.socketPath.empty())
        o.socketPath = SimDevice::defaultSocketPath();
    if (o.stateFolder == juce::File())
        o.stateFolder = SimDevice::defaultStateFolder();
    return result;
}
} // namespace quillby::sim
