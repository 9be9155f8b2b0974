#pragma once
// The ABOUT page's list of the device items kept before they were deleted (name, kind,
// when), newest first, with "Send to Quillby" and "Save to Data Folder" for the selected
// ones. It talks to no device: what the buttons do is its owner's. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "storage/RecoveryFolder.h"

class RecoveredItemsBox final : public juce::Component,
                                private juce::ListBoxModel
{
public:
    RecoveredItemsBox();
    ~RecoveredItemsBox() override;

    /** Reads the recovery folder again. */
    void refresh();

    /** The selected copies, all of one kind (the first selected one's). */
    std::function<void (const juce::Array<juce::File>& files, bool projects)> onSend;
    std::function<void (const juce::Array<juce::File>& files, bool projects)> onSave;

    juce::ListBox& getList() noexcept { return list; }
    juce::Button& getSendButton() noexcept { return sendButton; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    const juce::Array<RecoveryFolder::Entry>& getEntries() const noexcept { return entries; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void handOn (const std::function<void (const juce::Array<juce::File>&, bool)>& action);

    juce::Array<RecoveryFolder::Entry> entries;
    juce::ListBox list { "recovered", this };
    juce::TextButton sendButton { "Send to Quillby" };
    juce::TextButton saveButton { "Save to Data Folder" };

    JUCE_DECLARE_NON_COPYABLE (RecoveredItemsBox)
};
