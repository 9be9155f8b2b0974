#pragma once
// One quillby-cli command. Each command lives in its own file and is listed once in
// CommandTable.cpp; the program's help and dispatch are built from that table.
// Commands run on the program's main thread.
#include <string>

#include "CliArguments.h"

namespace quillby::cli
{
class CliCommand
{
public:
    virtual ~CliCommand() = default;

    virtual std::string name() const = 0;
    /** The command line, e.g. "render PATTERN_BLOCK --bars N -o OUT.mid". */
    virtual std::string synopsis() const = 0;
    /** A few lines that say what it does and what each argument means. */
    virtual std::string description() const = 0;
    /** Options that take a value (e.g. "--bars"); any other option is refused. */
    virtual CliArguments::Spec argumentSpec() const = 0;

    /** Runs with the parsed arguments; answers the process exit code (ExitCodes.h). */
    virtual int run (const CliArguments& arguments) = 0;
};
} // namespace quillby::cli
