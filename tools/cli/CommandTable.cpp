#include "CommandTable.h"

#include "QuantiseCommand.h"
#include "RenderCommand.h"

namespace quillby::cli
{
std::vector<std::unique_ptr<CliCommand>> makeCommands()
{
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back (std::make_unique<RenderCommand>());
    commands.push_back (std::make_unique<QuantiseCommand>());
    return commands;
}
} // namespace quillby::cli
