#pragma once
// The debugger trace of one report: label, a blank, then "%02X," for every byte.
// Callable from any thread.
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace corio
{
juce::String formatReportTrace (const char* label, const std::uint8_t* bytes, std::size_t count);

/** Writes formatReportTrace to the debugger output. */
void traceReport (const char* label, const std::uint8_t* bytes, std::size_t count);
} // namespace corio
