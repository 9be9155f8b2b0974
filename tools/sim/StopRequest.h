#pragma once
// How quillby-sim is told to stop: SIGINT or SIGTERM on Linux (StopRequest_linux.cpp),
// Ctrl+C, Ctrl+Break or closing the console on Windows (StopRequest_windows.cpp).
// Called from main() only.
#include <string>

namespace quillby::sim
{
/** Called before any thread starts, so that the request reaches waitForStopRequest only. */
void prepareForStopRequest();
/** Blocks until a stop is requested; names what asked ("SIGINT", "Ctrl+C", ...). */
std::string waitForStopRequest();
/** This process's id, for the start-up line. */
int currentProcessId();
} // namespace quillby::sim
