#include "MainWindow.h"

#include "MainContentComponent.h"
#include "infra/ThreadChecks.h"
#include "pages/AppLookAndFeel.h"

MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name, juce::Colour (0xffd3d3d3),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            true)
{
    QVT_ASSERT_MESSAGE_THREAD
    AppLookAndFeel::installAsDefault();

    setResizable (false, false);
    setUsingNativeTitleBar (true);
    setContentOwned (new MainContentComponent(), true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    repaintFallback = std::make_unique<app::RepaintFallback> (*this);

    // Ctrl+Page Up / Ctrl+Page Down switch pages from the start, before anything is clicked.
    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

MainWindow::~MainWindow()
{
    repaintFallback.reset();
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
