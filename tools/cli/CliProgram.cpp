/*
 * Turns the words after the program name into one command run. A first word of --help, -h or help
 * prints the full help. Otherwise the first word picks a command by exact name from makeCommands,
 * and the remaining words are parsed against that command's argument spec. The answer is the
 * command's own help, a usage failure, or whatever the command's run returns.
 */
#include "CliProgram.h"

#include <algorithm>

#include "CliReport.h"
#include "CommandTable.h"
#include "ExitCodes.h"

namespace quillby::cli
{
namespace
{
    // The indent goes before the first line and after every newline, so "a\nb" with two spaces
    // becomes "  a\n  b"; a trailing newline leaves a trailing indent.
    std::string indented (const std::string& text, const std::string& indent)
    {
        std::string out = indent;
        for (const auto c : text)
        {
            out += c;
            if (c == '\n')
                out += indent;
        }
        return out;
    }

    std::string commandHelp (const CliCommand& command)
    {
        return "Usage: quillby-cli " + command.synopsis() + "\n\n" + command.description() + "\n";
    }
} // namespace

std::string programHelp()
{
    std::string help = "quillby-cli: the command-line companion of Quillby Manager.\n\n"
                       "Usage: quillby-cli COMMAND [ARGUMENTS]\n"
                       "       quillby-cli COMMAND --help\n\n"
                       "Commands (COMMAND --help shows one of them alone):\n";
    // Commands appear in table order, each as its synopsis followed by its indented description.
    for (const auto& command : makeCommands())
        help += "\n  " + command->synopsis() + "\n" + indented (command->description(), "      ") + "\n";
    return help + "\n" + exitCodeHelp();
}

int runProgram (const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return fail (kExitUsage, "no command given (see --help)");

    const auto& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help")
    {
        report (programHelp());
        return kExitOk;
    }

    auto commands = makeCommands();
    // Only the first command whose name matches exactly is chosen.
    const auto found = std::find_if (commands.begin(), commands.end(), [&] (const auto& c) { return c->name() == first; });
    if (found == commands.end())
        return fail (kExitUsage, "unknown command \"" + first + "\" (see --help)");

    auto& command = **found;
    const auto parsed = CliArguments::parse ({ arguments.begin() + 1, arguments.end() }, command.argumentSpec());
    // Help is checked before the parse error is looked at, and both come before the command runs.
    if (parsed.wantsHelp())
    {
        report (commandHelp (command));
        return kExitOk;
    }
    if (! parsed.error().empty())
        return fail (kExitUsage, command.name() + ": " + parsed.error() + " (see " + command.name() + " --help)");
    return command.run (parsed);
}
} // namespace quillby::cli
