/*
 * Builds the command list that both the help and the dispatcher use. Its order is the order of the
 * help, and runProgram takes the first command whose name matches.
 */
#include "CommandTable.h"

#include "BackupCommand.h"
#include "DeleteCommand.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "ListCommand.h"
#include "PatternCommand.h"
#include "QuantiseCommand.h"
#include "RenameCommand.h"
#include "RenderCommand.h"
#include "RestoreCommand.h"

namespace quillby::cli
{
// Each call makes new instances owned by the caller, so members such as BackupCommand's folder
// start empty on every run.
std::vector<std::unique_ptr<CliCommand>> makeCommands()
{
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back (std::make_unique<RenderCommand>());
    commands.push_back (std::make_unique<QuantiseCommand>());
    commands.push_back (std::make_unique<ListCommand>());
    commands.push_back (std::make_unique<ImportCommand>());
    commands.push_back (std::make_unique<ExportCommand>());
    commands.push_back (std::make_unique<RenameCommand>());
    commands.push_back (std::make_unique<DeleteCommand>());
    commands.push_back (std::make_unique<PatternCommand>());
    commands.push_back (std::make_unique<BackupCommand>());
    commands.push_back (std::make_unique<RestoreCommand>());
    return commands;
}
} // namespace quillby::cli
