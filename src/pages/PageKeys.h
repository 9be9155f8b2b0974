#pragma once
// The keys that switch pages: Ctrl+PgUp / Ctrl+PgDn, and Ctrl+Tab / Ctrl+Shift+Tab. They
// work wherever the focus is: a page lets them pass to the tab bar, and a list, which would
// take PgUp/PgDn whatever the modifiers, hands them on before it looks at them.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace pagekeys
{
/** +1 for the next page, -1 for the previous one, 0 for any other key. */
int switchDirection (const juce::KeyPress& key);

/** A key listener for a list or a field inside a page: it hands the page-switching keys to
    the page switcher (the nearest ViewDispatcher above) and lets every other key through. */
class HandOnToSwitcher final : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
};
} // namespace pagekeys
