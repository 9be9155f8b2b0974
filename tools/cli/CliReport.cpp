/*
 * Sends results and failures either to a replaceable sink or, when none is set, to stdout and
 * stderr, flushing each line so output order holds.
 */
#include "CliReport.h"

#include <cstdio>

namespace quillby::cli
{
namespace
{
    // A function-local static is created on first use, so setReportSink works whenever it is
    // called.
    ReportSink& currentSink()
    {
        static ReportSink sink;
        return sink;
    }
} // namespace

void setReportSink (ReportSink sink)
{
    currentSink() = std::move (sink);
}

int fail (int exitCode, const std::string& message)
{
    if (currentSink())
    {
        currentSink() (true, message);
        return exitCode;
    }
    std::fprintf (stderr, "quillby-cli: %s\n", message.c_str());
    std::fflush (stderr);
    return exitCode;
}

void note (const std::string& line)
{
    // The exit code 0 passed to fail is thrown away; only the stderr line matters.
    fail (0, line);
}

void report (const std::string& line)
{
    if (currentSink())
    {
        currentSink() (false, line);
        return;
    }
    std::fprintf (stdout, "%s\n", line.c_str());
    std::fflush (stdout);
}
} // namespace quillby::cli
