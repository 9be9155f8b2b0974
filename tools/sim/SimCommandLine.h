#pragma once
// The quillby-sim command line: the socket, the state folder and the faults.
// Any thread.
#include <string>
#include <vector>

#include "SimDevice.h"

namespace quillby::sim
{
struct SimCommandLine
{
    SimDevice::Options options;
    bool showHelp = false;
    bool faultsFromStandardInput = false; ///< --faults-from-stdin: fault lines arrive while it runs
    std::string error; ///< set when the arguments could not be understood

    /** Arguments without the program name. Unset socket and state get their defaults. */
    static SimCommandLine parse (const std::vector<std::string>& arguments);
    static std::string helpText();
};
} // namespace quillby::sim
