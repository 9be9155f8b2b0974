#pragma once
// The arguments both offline conversions take: one input file, "-o OUT" and
// "--bars N". Main thread.
#include <juce_core/juce_core.h>

#include <string>

#include "CliArguments.h"

namespace quillby::cli
{
struct ConversionArguments
{
    juce::File input;
    juce::File output;
    int bars = 0;

    static CliArguments::Spec spec();

    /** False with a message in error when the input or -o is missing, there is more
        than one input, --bars is not within [lowBars, highBars], or the folder of
        -o does not exist. Relative paths are
        taken from the working folder. */
    static bool from (const CliArguments& arguments, int lowBars, int highBars, int defaultBars,
                      ConversionArguments& result, std::string& error);
};
} // namespace quillby::cli
