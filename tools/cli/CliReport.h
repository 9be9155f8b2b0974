#pragma once
// What quillby-cli tells the user: results on standard output, each failure as one
// line on standard error. Main thread.
#include <functional>
#include <string>

namespace quillby::cli
{
/** Prints "quillby-cli: <message>" on standard error and answers the exit code. */
int fail (int exitCode, const std::string& message);

/** Prints the line on standard output. */
void report (const std::string& line);

/** One line on standard error, prefixed like a failure, that does not change the outcome. */
void note (const std::string& line);

/** Where the lines go instead of the standard streams, for a program that runs the
    commands and reads what they say: toStandardError is true for failures and notes
    (the text then has no "quillby-cli: " prefix). An empty sink restores the streams. */
using ReportSink = std::function<void (bool toStandardError, const std::string& text)>;
void setReportSink (ReportSink sink);
} // namespace quillby::cli
