// The cursor of a drag out of the window. On X11 the framework decodes it from a GIF of its
// own whenever a drag starts, whatever image the drag is given; the decoder once read
// before the start of its buffer, which stopped the sanitizer builds at every drag.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

TEST (DragCursorTest, TheDraggingHandCursorIsMadeAndShown)
{
    juce::Component window;
    window.setBounds (0, 0, 120, 80);
    window.addToDesktop (0);
    window.setVisible (true);

    // Made, as a drag makes it, when the cursor object is made.
    const juce::MouseCursor hand (juce::MouseCursor::DraggingHandCursor);
    window.setMouseCursor (hand);
    EXPECT_TRUE (quillby::test::pumpPostedMessages());
    EXPECT_EQ (window.getMouseCursor(), hand);
}
