/*
 * Builds an alert with three answer buttons and an optional toggle, then turns the button's result
 * code into a TransferBatch::Collision for the caller.
 */
#include "NameCollisionDialog.h"

#include "storage/ItemNames.h"

namespace
{
enum Result
{
    skip = 0, // also what Escape and a closed window give
    replace,
    keepBoth
};
} // namespace

NameCollisionDialog::NameCollisionDialog (const juce::String& itemWord, const juce::String& name, bool moreFollow, Answer onAnswer)
    : window (kTitle,
              "Quillby has a " + itemWord + " named " + ItemNames::displayText (name)
                  + " already.\nReplace it, keep both (the new one under a free name), or skip this one?",
              juce::MessageBoxIconType::QuestionIcon),
      answer (std::move (onAnswer))
{
    window.addButton ("Replace", replace);
    window.addButton ("Keep Both", keepBoth, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Skip", skip, juce::KeyPress (juce::KeyPress::escapeKey));
    if (moreFollow)
    {
        forTheRest.setSize (260, 24);
        window.addCustomComponent (&forTheRest);
    }
    // The callback may come after the dialog was deleted (the modal manager calls it later).
    juce::Component::SafePointer<juce::AlertWindow> shown (&window);
    // The lambda captures this but uses it only after the SafePointer shows that the window, a
    // member, still exists; the final false leaves deleting the window to this object.
    window.enterModalState (true, juce::ModalCallbackFunction::create ([this, shown] (int result) {
        if (shown == nullptr)
            return;
        window.setVisible (false);
        // Any code other than replace or keepBoth, including 0 from Escape or a closed window,
        // becomes skip.
        const auto how = result == replace    ? TransferBatch::Collision::replace
                         : result == keepBoth ? TransferBatch::Collision::keepBoth
                                              : TransferBatch::Collision::skip;
        // std::exchange empties answer before the call, so the callback runs at most once.
        if (auto callback = std::exchange (answer, nullptr))
            callback (how, forTheRest.getToggleState());
    }), false);
}
