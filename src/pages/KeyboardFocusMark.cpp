/*
 * Decides whether a focus mark is drawn. tabPressed sets both flags, and the next focus change
 * uses up tabMoving and keeps the mark. Any other focus change, or a mouse press in the page,
 * clears it. marked() then picks the focused child that has an explicit focus order.
 */
#include "KeyboardFocusMark.h"

KeyboardFocusMark::KeyboardFocusMark (juce::Component& p) : page (p)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // With true, presses on nested children reach mouseDown too, so a click anywhere in the page
    // hides the mark.
    page.addMouseListener (this, true);
}

KeyboardFocusMark::~KeyboardFocusMark()
{
    page.removeMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusMark::tabPressed()
{
    shown = true;
    tabMoving = true;
    page.repaint();
}

void KeyboardFocusMark::globalFocusChanged (juce::Component*)
{
    // Told after the focus has moved: by the Tab that came just before, or by other means.
    if (! std::exchange (tabMoving, false))
        shown = false;
    page.repaint();
}

void KeyboardFocusMark::mouseDown (const juce::MouseEvent&)
{
    hide();
}

void KeyboardFocusMark::hide()
{
    if (! shown)
        return;
    shown = false;
    page.repaint();
}

juce::Component* KeyboardFocusMark::marked() const
{
    if (! shown)
        return nullptr;
    for (auto* child : page.getChildren())
        if (child->getExplicitFocusOrder() > 0 && child->hasKeyboardFocus (true))
            return child;
    return nullptr;
}

void KeyboardFocusMark::paint (juce::Graphics& g) const
{
    if (auto* focused = marked())
    {
        g.setColour (juce::Colour (0xFF007DE1).withAlpha (0.8f));
        g.drawRoundedRectangle (focused->getBounds().expanded (2).toFloat(), 3.0f, 2.0f);
    }
}
