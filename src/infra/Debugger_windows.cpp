/*
 * Asks Windows for a debugger and writes each text as a line of its own.
 */
#include "Debugger.h"

#include <windows.h>

namespace infra
{
bool isDebuggerAttached()
{
    return ::IsDebuggerPresent() != FALSE;
}

void writeToDebugger (const juce::String& text)
{
    ::OutputDebugStringW ((text + "\n").toWideCharPointer());
}
} // namespace infra
