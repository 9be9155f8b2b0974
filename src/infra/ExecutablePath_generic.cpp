/*
 * Uses the framework's special location for the running executable.
 */
#include "ExecutablePath.h"

namespace infra
{
juce::File executableFile()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace infra
