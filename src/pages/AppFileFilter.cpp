/*
 * Passes file patterns, folder patterns and description unchanged to the framework's wildcard
 * filter.
 */
#include "AppFileFilter.h"

AppFileFilter::AppFileFilter (const juce::String& filePatterns, const juce::String& directoryPatterns,
                              const juce::String& filterDescription)
    : juce::WildcardFileFilter (filePatterns, directoryPatterns, filterDescription)
{
}
