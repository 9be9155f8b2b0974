/*
 * Maps Ctrl with PgDn, PgUp, Tab or Shift+Tab to a direction, and lets key listeners pass those
 * keys to the nearest enclosing ViewDispatcher.
 */
#include "PageKeys.h"

#include "ViewDispatcher.h"

namespace pagekeys
{
int switchDirection (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Without Ctrl no key switches pages; plain PgDn gives 0 and stays with the list.
    if (! modifiers.isCtrlDown())
        return 0;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::pageDownKey)
        return 1;
    if (code == juce::KeyPress::pageUpKey)
        return -1;
    if (code == juce::KeyPress::tabKey)
        return modifiers.isShiftDown() ? -1 : 1;
    return 0;
}

bool HandOnToSwitcher::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (switchDirection (key) == 0 || origin == nullptr)
        return false;
    if (auto* dispatcher = origin->findParentComponentOfClass<ViewDispatcher>())
        return dispatcher->keyPressed (key);
    return false;
}
} // namespace pagekeys
