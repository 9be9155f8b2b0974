#include "MainWindow.h"

#include "MainContentComponent.h"
#include "infra/ThreadChecks.h"
#include "pages/AppLookAndFeel.h"
#include "pages/WindowScale.h"

MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name, juce::Colour (0xffd3d3d3),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            true)
{
    QVT_ASSERT_MESSAGE_THREAD
    AppLookAndFeel::installAsDefault();

    // Before the window reaches the desktop, so that it opens at its scale.
    windowscale::applyStoredChoice (nullptr);

    setResizable (false, false);
    setUsingNativeTitleBar (true);
    setContentOwned (new MainContentComponent(), true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    repaintFallback = std::make_unique<app::RepaintFallback> (*this);
    if ((watchedPeer = getPeer()) != nullptr)
        watchedPeer->addScaleFactorListener (this);

    // Ctrl+Page Up / Ctrl+Page Down switch pages from the start, before anything is clicked.
    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

MainWindow::~MainWindow()
{
    if (watchedPeer != nullptr && getPeer() == watchedPeer)
        watchedPeer->removeScaleFactorListener (this);
    repaintFallback.reset();
    clearContentComponent();
}

void MainWindow::nativeScaleFactorChanged (double)
{
    // Not from inside the platform's own handling of the move.
    juce::MessageManager::callAsync ([window = SafePointer<MainWindow> (this)] {
        if (window != nullptr)
            windowscale::applyStoredChoice (window.getComponent());
    });
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
