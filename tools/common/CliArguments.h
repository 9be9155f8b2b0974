#pragma once
// The arguments after the command name: positional values and options, where an
// option that takes a value is written "--bars 4" or "--bars=4". Main thread.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillby::cli
{
class CliArguments
{
public:
    struct Spec
    {
        std::set<std::string> valueOptions;            // e.g. "--bars", "-o"
        std::map<std::string, std::string> aliases;    // e.g. "--output" -> "-o"
        std::set<std::string> flagOptions;             // options without a value, e.g. "--no-room"
        std::set<std::string> repeatableOptions;       // value options that may come more than once
    };

    /** Sets error() when an option is unknown, lacks its value or comes twice.
        "--help" and "-h" are always understood. */
    static CliArguments parse (const std::vector<std::string>& arguments, const Spec& spec);

    const std::string& error() const noexcept { return parseError; }
    bool wantsHelp() const noexcept { return help; }
    const std::vector<std::string>& positional() const noexcept { return values; }

    bool has (const std::string& option) const { return options.count (option) != 0; }
    /** The option's value (the first, for a repeatable one); empty when absent or a flag. */
    std::string get (const std::string& option) const;
    /** Every value of the option in the order given. */
    const std::vector<std::string>& getAll (const std::string& option) const;

    /** The option as a whole number within [low, high]: the fallback when it is absent;
        false (with a message in error) when it is not such a number. */
    bool getInt (const std::string& option, int low, int high, int fallback, int& value, std::string& error) const;

private:
    std::vector<std::string> values;
    std::map<std::string, std::vector<std::string>> options;
    std::string parseError;
    bool help = false;
};
} // namespace quillby::cli
