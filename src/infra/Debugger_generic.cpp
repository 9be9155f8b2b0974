/*
 * Uses the framework's debugger check and debug output.
 */
#include "Debugger.h"

namespace infra
{
bool isDebuggerAttached()
{
    return juce::juce_isRunningUnderDebugger();
}

void writeToDebugger (const juce::String& text)
{
    juce::Logger::outputDebugString (text);
}
} // namespace infra
