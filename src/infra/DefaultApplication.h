#pragma once
// Opening a document with the program the desktop chooses for it (the PDF viewer for the
// manual). One implementation per platform, picked in this folder's CMakeLists.txt
// (DefaultApplication_linux.cpp: xdg-open; DefaultApplication_generic.cpp: the framework's
// call, on Windows and macOS).
// Any thread; never waits for the program, which runs in a process of its own.
#include <juce_core/juce_core.h>

namespace infra
{
/** Asks the desktop to open the file with its default program. False when that could not
    even be asked (no such file, the helper could not be started); whether the program
    then shows the file is the desktop's business. */
bool openWithDefaultApplication (const juce::File& file);
} // namespace infra
