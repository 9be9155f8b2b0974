#pragma once
// What quillby-cli tells the user: results on standard output, each failure as one
// line on standard error. Main thread.
#include <string>

namespace quillby::cli
{
/** Prints "quillby-cli: <message>" on standard error and answers the exit code. */
int fail (int exitCode, const std::string& message);

/** Prints the line on standard output. */
void report (const std::string& line);

/** One line on standard error, prefixed like a failure, that does not change the outcome. */
void note (const std::string& line);
} // namespace quillby::cli
