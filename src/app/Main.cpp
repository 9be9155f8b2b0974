// Application object: names the program, refuses a second instance, builds the
// long-lived services in a fixed order and tears them down in reverse.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

#include "AppInfo.h"
#include "AppLifecycle.h"
#include "GraphicalDisplay.h"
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

JUCE_CREATE_APPLICATION_DEFINE (KAVRIN_QZ4_Application)

// The framework's own start-up, with one step before it: without a display the window
// cannot be built, so the program says so and ends before the framework, the window or
// the device link start.
extern "C" JUCE_MAIN_FUNCTION
{
    if (const auto display = app::checkGraphicalDisplay(); display.failed())
    {
        std::cerr << display.getErrorMessage() << std::endl;
        return 1;
    }
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
