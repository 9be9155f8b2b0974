#pragma once
// The mark around the list or button that has the keyboard focus, shown only while the
// keyboard moves the focus: Tab shows it, a click anywhere in the page or a focus moved by
// other means hides it. The page calls tabPressed() from its keyPressed() (before the
// window moves the focus) and paint() from its paintOverChildren(). Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class KeyboardFocusMark final : private juce::FocusChangeListener,
                                private juce::MouseListener
{
public:
    explicit KeyboardFocusMark (juce::Component& page);
    ~KeyboardFocusMark() override;

    void tabPressed();
    /** The page's child (one with a focus order) that holds the focus and is marked; null
        when no mark is shown. */
    juce::Component* marked() const;
    void paint (juce::Graphics& g) const;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent&) override;
    void hide();

    juce::Component& page;
    bool shown = false;
    bool tabMoving = false;
};
