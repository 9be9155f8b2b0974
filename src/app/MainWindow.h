#pragma once
// The one main window: native title bar, minimise and close only, not resizable,
// centred, sized to its content. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "RepaintFallback.h"

class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

private:
    std::unique_ptr<app::RepaintFallback> repaintFallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
