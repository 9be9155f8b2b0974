#pragma once
// What the two offline conversions (render, quantise) share: their texts for the help,
// the arguments (one input file, "-o OUT", "--bars N" within the command's limits) and
// the checks made before anything is converted. Main thread.
#include "CliCommand.h"
#include "CliReport.h"
#include "ConversionArguments.h"
#include "ExitCodes.h"

#include <utility>

namespace quillby::cli
{
class ConversionCommand : public CliCommand
{
public:
    std::string name() const final { return commandName; }
    std::string synopsis() const final { return synopsisText; }
    std::string description() const final { return descriptionText; }
    CliArguments::Spec argumentSpec() const final { return ConversionArguments::spec(); }

    int run (const CliArguments& arguments) final
    {
        ConversionArguments args;
        std::string error;
        if (! ConversionArguments::from (arguments, lowestBars, highestBars, defaultBars, args, error))
            return fail (kExitUsage, commandName + ": " + error + " (see " + commandName + " --help)");
        if (! args.input.existsAsFile())
            return fail (kExitUnreadableInput, commandName + ": cannot read " + path (args.input) + ": no such file");
        return convert (args);
    }

protected:
    ConversionCommand (std::string commandNameToUse, std::string synopsisToShow, std::string descriptionToShow,
                       int lowestBarsAllowed, int highestBarsAllowed, int barsByDefault)
        : commandName (std::move (commandNameToUse)),
          synopsisText (std::move (synopsisToShow)),
          descriptionText (std::move (descriptionToShow)),
          lowestBars (lowestBarsAllowed),
          highestBars (highestBarsAllowed),
          defaultBars (barsByDefault)
    {
    }

    /** Converts an input file that exists; answers the exit code. */
    virtual int convert (const ConversionArguments& args) = 0;

    static std::string path (const juce::File& file) { return file.getFullPathName().toStdString(); }

    const std::string commandName;

private:
    const std::string synopsisText;
    const std::string descriptionText;
    const int lowestBars;
    const int highestBars;
    const int defaultBars;
};
} // namespace quillby::cli
