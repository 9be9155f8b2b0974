/*
 * Turns pattern results into words for the user. Each result code is looked up in the shared
 * failure table, always as a project transfer. The `.window` text, meant for a box or status line,
 * is returned.
 */
#include "PatternPageTexts.h"

#include "pages/transfer/FailureTexts.h"

namespace patternpage
{
namespace
{
    juce::String answerText (failuretext::Request request, int code)
    {
        // Every pattern request reports as TransferItem::project, so the wording matches other
        // project transfers.
        return failuretext::forAnswer (request, TransferItem::project, code).window;
    }
} // namespace

juce::String numberText (int number, int track, int pattern)
{
    // Example: number 5 gives "05". Any negative track or pattern gives "--". A number of three
    // digits or more is not cut.
    if (track < 0 || pattern < 0)
        return "--";
    return juce::String (number).paddedLeft ('0', 2);
}

juce::String communicationError (int code)
{
    return failuretext::communicationError (code);
}

juce::String patternInfoFailure (int code)
{
    return answerText (failuretext::Request::patternInfo, code);
}

juce::String importFailure (int code)
{
    return answerText (failuretext::Request::patternImport, code);
}

juce::String linkFailure (std::uint8_t dataType, int linkResult)
{
    return failuretext::forLinkError (dataType, linkResult).window;
}

juce::String queryFailure (int code)
{
    return answerText (failuretext::Request::patternQuery, code);
}

juce::String exportFailure (int code)
{
    return answerText (failuretext::Request::patternExport, code);
}
} // namespace patternpage
