#pragma once
// The debugger: whether one is attached, and its output channel. One file per platform
// (Debugger_generic.cpp: the framework's check and standard error; Debugger_windows.cpp:
// IsDebuggerPresent and OutputDebugString). Any thread.
#include <juce_core/juce_core.h>

namespace infra
{
bool isDebuggerAttached();
/** Sends the text to the debugger's output (standard error on Linux). */
void writeToDebugger (const juce::String& text);
} // namespace infra
