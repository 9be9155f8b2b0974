#pragma once
// The question asked when an item dragged or sent in a batch has a name the device holds
// already: Replace, Keep Both or Skip, with "Do the same for the rest" while more follow.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "transfer/TransferBatch.h"

class NameCollisionDialog final
{
public:
    using Answer = std::function<void (TransferBatch::Collision, bool forTheRest)>;

    /** Opens the dialog (asynchronously); 'onAnswer' is called once, unless the dialog is
        deleted first. Escape answers Skip. */
    NameCollisionDialog (const juce::String& itemWord, const juce::String& name, bool moreFollow, Answer onAnswer);

    static constexpr const char* kTitle = "Name Already on Quillby";
    static constexpr const char* kForTheRest = "Do the same for the rest";

private:
    juce::AlertWindow window;
    juce::ToggleButton forTheRest { kForTheRest };
    Answer answer;

    JUCE_DECLARE_NON_COPYABLE (NameCollisionDialog)
};
