/*
 * Parses command-line words against a Spec of flag, value, repeatable and aliased options. Each
 * word is treated as help, a positional value or an option, and the first error stops the loop and
 * is kept in parseError. The getters then read the collected options; getInt also checks for a
 * whole number within a range.
 */
#include "CliArguments.h"

#include <cerrno>
#include <cstdlib>

namespace quillby::cli
{
CliArguments CliArguments::parse (const std::vector<std::string>& arguments, const Spec& spec)
{
    CliArguments parsed;
    for (std::size_t i = 0; i < arguments.size() && parsed.parseError.empty(); ++i)
    {
        auto argument = arguments[i];
        if (argument == "--help" || argument == "-h")
        {
            parsed.help = true;
            continue;
        }
        // A lone "-" and any word without a leading '-' are positional. In "--bars -5", though,
        // "-5" is taken as the value of --bars, because the value branch consumes it first.
        if (argument.size() < 2 || argument[0] != '-')
        {
            parsed.values.push_back (argument);
            continue;
        }

        std::string value;
        bool hasInlineValue = false;
        // Only a word starting with "--" is split at its first '='. A short word such as "-o=x" is
        // looked up whole and so is unknown.
        if (const auto equals = argument.find ('='); argument.rfind ("--", 0) == 0 && equals != std::string::npos)
        {
            value = argument.substr (equals + 1);
            argument = argument.substr (0, equals);
            hasInlineValue = true;
        }
        // Aliases are resolved after the split, so an alias works with "=value" too, and the value
        // is stored under the target name.
        if (const auto alias = spec.aliases.find (argument); alias != spec.aliases.end())
            argument = alias->second;

        const bool isFlag = spec.flagOptions.count (argument) != 0;
        // Errors show the word as typed. A flag stores an empty value so that its key exists. A
        // value option without "=" takes the next word whatever it is, so "-o --bars" takes
        // "--bars" as the file.
        if (! isFlag && spec.valueOptions.count (argument) == 0)
            parsed.parseError = "unknown option " + arguments[i];
        else if (parsed.options.count (argument) != 0 && spec.repeatableOptions.count (argument) == 0)
            parsed.parseError = "option " + argument + " given twice";
        else if (isFlag && hasInlineValue)
            parsed.parseError = "option " + argument + " takes no value";
        else if (isFlag)
            parsed.options[argument].emplace_back();
        else if (! hasInlineValue && i + 1 >= arguments.size())
            parsed.parseError = "option " + argument + " needs a value";
        else
            parsed.options[argument].push_back (hasInlineValue ? value : arguments[++i]);
    }
    return parsed;
}

std::string CliArguments::get (const std::string& option) const
{
    const auto& all = getAll (option);
    return all.empty() ? std::string() : all.front();
}

const std::vector<std::string>& CliArguments::getAll (const std::string& option) const
{
    // The static empty vector lets an absent option be returned by reference without adding an
    // entry to options.
    static const std::vector<std::string> none;
    const auto found = options.find (option);
    return found != options.end() ? found->second : none;
}

bool CliArguments::getInt (const std::string& option, int low, int high, int fallback, int& value, std::string& error) const
{
    if (! has (option))
    {
        value = fallback;
        return true;
    }
    const auto text = get (option);
    char* end = nullptr;
    errno = 0;
    const auto number = std::strtol (text.c_str(), &end, 10);
    // Rejects empty text, trailing characters as in "8x", overflow reported through errno, and
    // values outside low to high. strtol skips leading whitespace, so " 8" passes.
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || number < low || number > high)
    {
        error = option + " must be a whole number from " + std::to_string (low) + " to " + std::to_string (high)
                + ", not \"" + text + "\"";
        return false;
    }
    value = (int) number;
    return true;
}
} // namespace quillby::cli
