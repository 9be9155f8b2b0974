#include "DefaultApplication.h"

namespace infra
{
bool openWithDefaultApplication (const juce::File& file)
{
    // The framework hands the file to the shell's default verb (ShellExecute "open").
    return file.exists() && file.startAsProcess();
}
} // namespace infra
