#include "PatternPageTexts.h"

#include "protocol/ResultCodes.h"

namespace patternpage
{
namespace
{
    juce::String fourDigits (int code) { return juce::String::formatted ("%04d", code); }

    /** The two version messages, or nothing for any other code. */
    juce::String versionMismatch (int code)
    {
        if (code == resultcode::kDevicePatternOld || code == resultcode::kApplicationPatternOld)
            return resultcode::describe (code);
        return {};
    }
} // namespace

juce::String numberText (int number, int track, int pattern)
{
    if (track < 0 || pattern < 0)
        return "--";
    return juce::String (number).paddedLeft ('0', 2);
}

juce::String communicationError (int code)
{
    return resultcode::communicationErrorText (code);
}

juce::String patternInfoFailure (int code)
{
    return "Get Pattern Info | " + communicationError (code);
}

juce::String importFailure (int code)
{
    if (code == resultcode::kPatternCheckFailed || code == resultcode::kMidiFileNotWritten)
        return "Failed to convert pattern into MIDI file (" + fourDigits (code) + ")";
    if (const auto text = versionMismatch (code); text.isNotEmpty())
        return text;
    return communicationError (code);
}

juce::String queryFailure (int code)
{
    if (const auto text = versionMismatch (code); text.isNotEmpty())
        return text;
    return communicationError (code);
}

juce::String exportFailure (int code)
{
    return communicationError (code);
}
} // namespace patternpage
