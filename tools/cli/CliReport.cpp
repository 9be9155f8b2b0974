#include "CliReport.h"

#include <cstdio>

namespace quillby::cli
{
int fail (int exitCode, const std::string& message)
{
    std::fprintf (stderr, "quillby-cli: %s\n", message.c_str());
    std::fflush (stderr);
    return exitCode;
}

void note (const std::string& line)
{
    fail (0, line);
}

void report (const std::string& line)
{
    std::fprintf (stdout, "%s\n", line.c_str());
    std::fflush (stdout);
}
} // namespace quillby::cli
