#pragma once
// The warning box used for every refusal and error the user sees. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

struct AlertSpec
{
    juce::MessageBoxIconType iconType = juce::MessageBoxIconType::WarningIcon;
    juce::String title;
    juce::String message;
};

/** Opens an asynchronous message box with one "OK" button and returns at once.
    An empty title gives a box without a title. */
void showWarning (const AlertSpec& spec);
