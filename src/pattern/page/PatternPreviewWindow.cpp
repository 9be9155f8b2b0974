/*
 * A resizable window whose content is a PatternPreviewComponent showing the shared state, with its
 * refresh mark wired to `refresh`.
 */
#include "PatternPreviewWindow.h"

PatternPreviewWindow::PatternPreviewWindow (PatternPreviewState& state, std::function<void()> refresh)
    : juce::DocumentWindow (kTitle, juce::Colours::white, juce::DocumentWindow::closeButton)
{
    auto content = std::make_unique<PatternPreviewComponent> (state);
    preview = content.get();
    preview->onRefresh = std::move (refresh);
    preview->setSize (kStartWidth, kStartHeight);
    // The window owns and deletes the component. `preview` stays valid as long as the window.
    setContentOwned (content.release(), true);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (kMinWidth, kMinHeight, 10000, 10000);
}

void PatternPreviewWindow::closeButtonPressed()
{
    // Closing only hides the window; the window and its content stay alive.
    setVisible (false);
}
