#pragma once
// The running program's own file, whose folder holds Resource/, Manual/ and the log. One
// file per platform (ExecutablePath_generic.cpp: the framework's; ExecutablePath_windows.cpp). Any thread.
#include <juce_core/juce_core.h>

namespace infra
{
juce::File executableFile();
} // namespace infra
