#pragma once
// Every quillby-cli command, in the order the help lists them. A new command (the
// device operations, for instance) is one more file and one more line in the .cpp.
#include <memory>
#include <vector>

#include "CliCommand.h"

namespace quillby::cli
{
std::vector<std::unique_ptr<CliCommand>> makeCommands();
} // namespace quillby::cli
