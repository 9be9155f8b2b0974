#pragma once
// The window of a restore: what the chosen backup holds beside what the device holds, one
// row per name (the same, different, only in the backup, only on Quillby), each with a tick
// for "send this one". The items only in the backup and the different ones start ticked.
// "Send to Quillby" hands the ticked rows to its owner and closes the window; Cancel and
// the close button close it. It talks to no device itself. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "transfer/BackupComparison.h"

class RestoreWindow final : public juce::DocumentWindow
{
public:
    /** 'heading': what the backup is (its folder, when it was made, complete or not). */
    RestoreWindow (const juce::String& heading, std::vector<BackupComparison::Row> rows,
                   std::function<void (std::vector<BackupComparison::Row> ticked)> onSend);
    ~RestoreWindow() override;

    void closeButtonPressed() override;

    // The parts a test drives as a user would.
    class Choices;
    Choices& getChoices() noexcept;
    juce::TableListBox& getTable() noexcept;
    juce::Button& getSendButton() noexcept;
    juce::Button& getCancelButton() noexcept;
    /** The rows in the order shown, and which are ticked. */
    const std::vector<BackupComparison::Row>& getRows() const noexcept;
    bool isTicked (int row) const;

    /** Called once after the window has closed, whichever way, from a later message (its
        owner may let it go then). */
    std::function<void()> onClosed;

    enum Column
    {
        tick = 1,
        kind,
        name,
        inBackup,
        onDevice,
        compared
    };
};
