/*
 * Turns a QuantiseSummary into the single sentence that the page and the command line show, naming
 * only the reasons whose count is not zero.
 */
#include "pattern/midi/QuantiseSummary.h"

namespace pattern
{
namespace
{
    // The singular word is used only when n is exactly 1, so 0 reads "0 notes".
    juce::String count (int n, const char* one, const char* many)
    {
        return juce::String (n) + " " + (n == 1 ? one : many);
    }
} // namespace

juce::String describeQuantiseSummary (const QuantiseSummary& summary)
{
    auto line = count (summary.placed, "note", "notes") + " quantised into " + count (summary.bars, "bar", "bars") + ".";
    if (summary.leftOut() == 0)
        return line + " Every note fit.";

    juce::StringArray reasons;
    if (summary.beyondLength > 0)
        reasons.add (count (summary.beyondLength, "note", "notes") + " beyond the length");
    if (summary.beyondSlots > 0)
        reasons.add (count (summary.beyondSlots, "note", "notes") + " beyond the six slots of a step");
    if (summary.outsideRange > 0)
        reasons.add (count (summary.outsideRange, "note", "notes") + " outside the device's range (0 to 127, wrapped into it)");
    // For example, beyondLength 3 and outsideRange 2 give "Did not fit: 3 notes beyond the length,
    // 2 notes outside the device's range (0 to 127, wrapped into it)."
    return line + " Did not fit: " + reasons.joinIntoString (", ") + ".";
}
} // namespace pattern
