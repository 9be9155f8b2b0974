/*
 * Reads the arguments shared by the offline conversions. spec declares --bars and -o as taking
 * values and makes --output another name for -o. from checks them in a fixed order, resolves both
 * paths from the working folder and checks the output's parent folder.
 */
#include "ConversionArguments.h"

#include "OutputFolder.h"

namespace quillby::cli
{
namespace
{
    juce::File fromWorkingFolder (const std::string& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    }
} // namespace

CliArguments::Spec ConversionArguments::spec()
{
    CliArguments::Spec spec;
    spec.valueOptions = { "--bars", "-o" };
    spec.aliases = { { "--output", "-o" } };
    return spec;
}

// Only the first failure is reported: the input count, then -o, then --bars, then the output's
// parent folder. inputs[0] is read only after exactly one input has been confirmed.
bool ConversionArguments::from (const CliArguments& arguments, int lowBars, int highBars, int defaultBars,
                                ConversionArguments& result, std::string& error)
{
    const auto& inputs = arguments.positional();
    if (inputs.empty())
        error = "no input file given";
    else if (inputs.size() > 1)
        error = "one input file at a time (got \"" + inputs[0] + "\" and \"" + inputs[1] + "\")";
    else if (! arguments.has ("-o") || arguments.get ("-o").empty())
        error = "no output file given (-o OUT)";
    if (! error.empty())
        return false;
    if (! arguments.getInt ("--bars", lowBars, highBars, defaultBars, result.bars, error))
        return false;

    result.input = fromWorkingFolder (inputs[0]);
    result.output = fromWorkingFolder (arguments.get ("-o"));
    // The input file's existence is not checked here; ConversionCommand::run checks it after this
    // returns true.
    error = complaintAboutParentOf (result.output);
    return error.empty();
}
} // namespace quillby::cli
