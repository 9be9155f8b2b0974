/*
 * Shows a warning box from an AlertSpec with a single OK button.
 */
#include "ShowWarning.h"

void showWarning (const AlertSpec& spec)
{
    juce::AlertWindow::showMessageBoxAsync (spec.iconType, spec.title, spec.message, "OK");
}
