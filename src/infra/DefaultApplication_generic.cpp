#include "DefaultApplication.h"

namespace infra
{
bool openWithDefaultApplication (const juce::File& file)
{
    // Only where the framework hands the path over as a document, never as command text:
    // ShellExecute's default verb on Windows, NSWorkspace's openURL on macOS. Elsewhere it
    // builds a shell command from the path, so those systems use DefaultApplication_linux.cpp.
    return file.exists() && file.startAsProcess();
}
} // namespace infra
