#include <gtest/gtest.h>

#include "TestSupport.h"
#include "infra/Environment.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
/** Sets (or, with no value, removes) an environment variable for the life of the object;
    the child processes started meanwhile inherit it. */
class ScopedVariable
{
public:
    ScopedVariable (const char* name, std::optional<std::string> value) : variable (name)
    {
        if (const auto* old = std::getenv (name))
            previous = old;
        if (value)
            infra::setEnvironmentVariable (name, value->c_str());
        else
            infra::unsetEnvironmentVariable (name);
    }

    ~ScopedVariable()
    {
        if (previous)
            infra::setEnvironmentVariable (variable, previous->c_str());
        else
            infra::unsetEnvironmentVariable (variable);
    }

private:
    const char* variable;
    std::optional<std::string> previous;
};

/** An X server listens on a local socket named after its display number. */
bool localServerExists (int displayNumber)
{
    return juce::File ("/tmp/.X11-unix/X" + juce::String (displayNumber)).exists();
}

constexpr int kUnusedDisplay = 4987;
} // namespace

// Started where no X display can be opened, the program says so in one line on standard
// error, naming the display it tried, and ends with a failure code: no crash, and neither
// the window nor the settings and device work start.
TEST (Application, WithoutADisplayItSaysSoAndEnds)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> display;
        std::string tried;
        int serverThatMustBeAbsent;
    };
    const Case cases[] = {
        { "DISPLAY names no server", ":" + std::to_string (kUnusedDisplay), ":" + std::to_string (kUnusedDisplay), kUnusedDisplay },
        { "DISPLAY names a port nobody listens on", "127.0.0.1:" + std::to_string (kUnusedDisplay),
          "127.0.0.1:" + std::to_string (kUnusedDisplay), kUnusedDisplay },
        { "DISPLAY is not set", std::nullopt, ":0.0", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (localServerExists (c.serverThatMustBeAbsent))
        {
            ADD_FAILURE() << "display " << c.serverThatMustBeAbsent << " exists on this machine; the case cannot be tried";
            continue;
        }

        quillby::test::TempFolder home;
        const ScopedVariable display ("DISPLAY", c.display);
        const ScopedVariable homeVariable ("HOME", home.get().getFullPathName().toStdString());
        const ScopedVariable config ("XDG_CONFIG_HOME", (home / ".config").getFullPathName().toStdString());

        juce::ChildProcess program;
        ASSERT_TRUE (program.start (juce::StringArray { QUILLBY_APP_PATH }, juce::ChildProcess::wantStdErr));
        // The output is read to its end, which comes when the program has ended. A debug
        // build of the framework announces its version before main; that line is not ours.
        auto output = program.readAllProcessOutput();
        if (output.startsWith ("JUCE v"))
            output = output.fromFirstOccurrenceOf ("\n", false, false);
        ASSERT_TRUE (program.waitForProcessToFinish (60000));

        EXPECT_EQ (program.getExitCode(), 1u);
        const std::string expected = "Quillby Manager needs a graphical display, but cannot open the X display \"" + c.tried
                                     + "\"" + (c.display ? "" : " (DISPLAY is not set)") + ".\n";
        EXPECT_EQ (output.toStdString(), expected);
        // Nothing was set up: no settings folder, no data directory.
        EXPECT_EQ (home.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 0);
        EXPECT_FALSE ((home / ".config").exists());
    }
}
