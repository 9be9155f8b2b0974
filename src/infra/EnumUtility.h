#pragma once
// Prints enumerators by name: the identifier list is built once from the text of
// the enumeration's declaration ("kDoNothing, kStartDataRecving, ..."), index i
// naming the enumerator whose value is i.
//
// Threads: the list is one process-wide object per enumeration. identifiers() builds it
// once, safely when several threads ask first; after that toString and getIdentifierList
// may be called from any thread. createIdentifierList replaces the list without a lock:
// call it only while no other thread uses the enumeration's names (start-up, tests).
#include <juce_core/juce_core.h>

#include "Log.h"

namespace infra
{
namespace detail
{
    juce::Array<juce::Identifier> parseIdentifierList (const juce::String& declaration,
                                                       const juce::String& functionName);
    juce::String enumTypeNameFromSignature (const char* prettyFunction);
} // namespace detail

template <typename Enum>
class EnumUtility
{
public:
    /** Builds (or rebuilds) the process-wide identifier list of Enum from its declaration text. */
    static const juce::Array<juce::Identifier>& createIdentifierList (const juce::String& declaration)
    {
        const auto name = "infra::EnumUtility<enum "
                          + detail::enumTypeNameFromSignature (QVT_FUNCTION_SIGNATURE)
                          + ">::createIdentifierList";
        list() = detail::parseIdentifierList (declaration, name);
        return list();
    }

    /** Builds the list on first use, under a once-only initialisation. */
    static const juce::Array<juce::Identifier>& identifiers (const char* declaration)
    {
        static const bool built = [declaration] { createIdentifierList (declaration); return true; }();
        juce::ignoreUnused (built);
        return list();
    }

    static const juce::Array<juce::Identifier>& getIdentifierList() { return list(); }

    /** The v-th identifier, or the number itself when the list has no such entry. */
    static juce::String toString (Enum value)
    {
        const auto index = static_cast<int> (value);
        if (juce::isPositiveAndBelow (index, list().size()))
            return list().getReference (index).toString();
        return juce::String (index);
    }

private:
    static juce::Array<juce::Identifier>& list()
    {
        static juce::Array<juce::Identifier> identifiers;
        return identifiers;
    }
};
} // namespace infra
