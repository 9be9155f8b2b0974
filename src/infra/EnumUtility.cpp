/*
 * Turns declaration text into identifiers, and reads the enumeration's name out of a function
 * signature.
 */
#include "EnumUtility.h"

namespace infra::detail
{
juce::Array<juce::Identifier> parseIdentifierList (const juce::String& declaration, const juce::String& functionName)
{
    juce::StringArray sa;
    // "kA, kB" splits into "kA," and "kB", and each token is then cut at its comma.
    sa.addTokens (declaration, " \t\r\n", "\"");
    sa.removeEmptyStrings();

    juce::Array<juce::Identifier> result;
    // Text that is only whitespace gives an empty list after the check reports it.
    if (! reportCheckNamed (0 < sa.size(), functionName, "0<sa.size()"))
        return result;

    for (auto token : sa)
    {
        token = token.upToFirstOccurrenceOf (",", false, false)
                    .removeCharacters (" \r\n\t");
        if (token.isEmpty())
            continue; // a lone "," between spaces names nothing
        result.add (juce::Identifier (token));
    }
    return result;
}

juce::String enumTypeNameFromSignature (const char* prettyFunction)
{
    // GCC and clang: "... [with Enum = HidDeviceRecvThread::eStatus]"
    const juce::String sig (prettyFunction);
    const auto with = sig.fromFirstOccurrenceOf ("Enum = ", false, false);
    if (with.isEmpty())
        return "?";
    // "[with Enum = a::E; T = x]" gives "a::E", cut at the semicolon before the next template
    // argument.
    return with.upToFirstOccurrenceOf ("]", false, false).upToFirstOccurrenceOf (";", false, false).trim();
}
} // namespace infra::detail
