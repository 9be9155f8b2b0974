// Test entry point shared by every test binary.
#include <gtest/gtest.h>
#include "infra/Environment.h"
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace
{
juce::JUCEApplicationBase* noApplication() { return nullptr; }
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Keep the user's real settings, data directory and temporary files out of reach.
    const auto home = quillby::test::makeTemporaryHome();
    infra::setEnvironmentVariable ("HOME", home.c_str());
    infra::setEnvironmentVariable ("XDG_CONFIG_HOME", (home + "/.config").c_str());
    infra::setEnvironmentVariable ("XDG_DATA_HOME", (home + "/.local/share").c_str());
#ifdef _WIN32
    // Where the Windows build looks for the same two folders.
    infra::setEnvironmentVariable ("USERPROFILE", home);
    infra::setEnvironmentVariable ("APPDATA", home + "/.config");
#endif

    // Behave as the application does towards X11: install the framework's error handlers,
    // so that a window manager property missing under Xvfb is not a fatal X error.
    juce::JUCEApplicationBase::createInstance = &noApplication;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (home).deleteRecursively();
    return result;
}
