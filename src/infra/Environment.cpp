#include "Environment.h"

#include <cstdlib>

namespace infra
{
void setEnvironmentVariable (const std::string& name, const std::string& value)
{
#ifdef _WIN32
    ::_putenv_s (name.c_str(), value.c_str());
#else
    ::setenv (name.c_str(), value.c_str(), 1);
#endif
}

void unsetEnvironmentVariable (const std::string& name)
{
#ifdef _WIN32
    // An empty value removes the variable from the C runtime's environment.
    ::_putenv_s (name.c_str(), "");
#else
    ::unsetenv (name.c_str());
#endif
}
} // namespace infra
