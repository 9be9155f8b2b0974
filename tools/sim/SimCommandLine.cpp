#include "SimCommandLine.h"

#include <cstdlib>

namespace quillby::sim
{
namespace
{
    bool parseCount (const std::string& text, int& value)
    {
        if (text.empty() || text.find_first_not_of ("0123456789") != std::string::npos || text.size() > 9)
            return false;
        value = std::atoi (text.c_str());
        return true;
    }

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
    SimCommandLine result;
    auto& o = result.options;
    auto& f = o.faults;

    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&] () -> const std::string* {
            if (i + 1 >= args.size())
            {
                result.error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        const auto count = [&] (int& target) {
            if (const auto* v = value(); v != nullptr && ! parseCount (*v, target))
                result.error = arg + " needs a whole number, not \"" + *v + "\"";
        };

        if (arg == "--help" || arg == "-h")
            result.showHelp = true;
        else if (arg == "--socket")
        {
            if (const auto* v = value())
                o.socketPath = *v;
        }
        else if (arg == "--state")
        {
            if (const auto* v = value())
                o.stateFolder = juce::File::getCurrentWorkingDirectory().getChildFile (*v);
        }
        else if (arg == "--busy")
            count (f.busyRequests);
        else if (arg == "--refuse")
            count (f.refusedRequests);
        else if (arg == "--no-room")
            f.noRoom = true;
        else if (arg == "--crc-errors")
            count (f.crcErrors);
        else if (arg == "--silence-after")
            count (f.silenceAfterPackets);
        else if (arg == "--disconnect-after")
            count (f.disconnectAfterPackets);
        else if (arg == "--delay-ms")
            count (f.packetDelayMs);
        else if (arg == "--pattern-version")
        {
            if (const auto* v = value())
            {
                if (*v == "old")
                    f.patternVersion = kOldPatternVersion;
                else if (*v == "new")
                    f.patternVersion = kNewPatternVersion;
                else if (*v == "current")
                    f.patternVersion = kCurrentPatternVersion;
                else
                    result.error = "--pattern-version is old, new or current, not \"" + *v + "\"";
            }
        }
        else if (arg == "--malformed")
        {
            if (const auto* v = value())
            {
                const auto colon = v->find (':');
                std::uint8_t type = 0;
                const auto shape = colon == std::string::npos ? std::string() : v->substr (colon + 1);
                if (colon == std::string::npos || ! parseDataType (v->substr (0, colon), type) || (shape != "short" && shape != "long"))
                    result.error = "--malformed needs TYPE:short or TYPE:long, not \"" + *v + "\"";
                else
                    f.malformedAnswers[type] = shape == "short" ? AnswerLength::oneShort : AnswerLength::oneLong;
            }
        }
        else
            result.error = "unknown option \"" + arg + "\"";
    }

    if (o.socketPath.empty())
        o.socketPath = SimDevice::defaultSocketPath();
    if (o.stateFolder == juce::File())
        o.stateFolder = SimDevice::defaultStateFolder();
    return result;
}
} // namespace quillby::sim
