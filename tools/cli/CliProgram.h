#pragma once
// The quillby-cli program without its process set-up: help and dispatch to the
// commands of the command table. Main thread, JUCE initialised by the caller.
#include <string>
#include <vector>

namespace quillby::cli
{
/** The arguments after the program name; answers the exit code. */
int runProgram (const std::vector<std::string>& arguments);

std::string programHelp();
} // namespace quillby::cli
