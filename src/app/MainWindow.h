#pragma once
// The one main window: native title bar, minimise and close only, not resizable,
// centred, sized to its content, drawn at the scale the user chose (or the desktop's).
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "RepaintFallback.h"

class MainWindow : public juce::DocumentWindow,
                   private juce::ComponentPeer::ScaleFactorListener
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

private:
    /** The window reached a display of another scale: a fixed choice stays what it is. */
    void nativeScaleFactorChanged (double newScaleFactor) override;

    juce::ComponentPeer* watchedPeer = nullptr;
    std::unique_ptr<app::RepaintFallback> repaintFallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
