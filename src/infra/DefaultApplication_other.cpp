#include "DefaultApplication.h"

namespace infra
{
bool openWithDefaultApplication (const juce::File& file)
{
    // The framework hands the file to the shell's default verb (Windows) or to "open" (macOS).
    return file.exists() && file.startAsProcess();
}
} // namespace infra
