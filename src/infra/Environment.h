#pragma once
// Setting and clearing the process's environment variables, the same call on every
// platform (POSIX setenv/unsetenv, the C runtime's _putenv_s on Windows). Any thread, but
// not while another thread reads the environment.
#include <string>

namespace infra
{
void setEnvironmentVariable (const std::string& name, const std::string& value);
void unsetEnvironmentVariable (const std::string& name);
} // namespace infra
