#include "AppFileFilter.h"

AppFileFilter::AppFileFilter (const juce::String& filePatterns, const juce::String& directoryPatterns,
                              const juce::String& description)
    : juce::WildcardFileFilter (filePatterns, directoryPatterns, description)
{
}
