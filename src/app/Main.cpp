// Application object: names the program, refuses a second instance, builds the
// long-lived services in a fixed order and tears them down in reverse.
#include <juce_gui_basics/juce_gui_basics.h>

#include "AppInfo.h"
#include "AppLifecycle.h"
#include "MainWindow.h"

class KAVRIN_QZ4_Application : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return app::kApplicationName; }
    const juce::String getApplicationVersion() override { return app::kApplicationVersion; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override
    {
        app::startServices();
        mainWindow = std::make_unique<MainWindow> (getApplicationName());
    }

    void shutdown() override
    {
        // The device link goes before the window, whose components it calls back.
        app::stopDeviceLink();
        mainWindow = nullptr;
    }

    void anotherInstanceStarted (const juce::String&) override {}

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (KAVRIN_QZ4_Application)
