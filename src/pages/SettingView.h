#pragma once
// The page behind the "ABOUT" tab: the program's version and the "Manual" button, which
// opens the user manual installed beside the program in the desktop's PDF viewer; the
// device items kept before they were deleted, which the PROJECT and CHORDSET pages send
// back or save; and the last lines of the history of transfers. The page itself talks to
// no device. Message thread only.
#include "RecoveredItemsBox.h"
#include "SettingViewLookAndFeel.h"
#include "View.h"

class SettingView : public View,
                    public juce::Button::Listener
{
public:
    static constexpr const char* kViewId = "SettingView";
    static constexpr const char* kTabName = "ABOUT";
    static constexpr int kTabIndex = 3;
    static constexpr const char* kManualFileName = "English/Quillby Manager User's Manual_EN.pdf";

    SettingView();
    ~SettingView() override;

    /** The manual for the executable: "Manual/English/..." beside it, or, with a debugger
        attached, the "Manual" folder five levels above the executable's folder. */
    static juce::File findManual (const juce::File& executable, bool debuggerAttached);

    /** Opens the manual of the running program in the default viewer; nothing when it is missing. */
    void openManual();

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void onTransitioned (bool isNowCurrent) override;
    void buttonClicked (juce::Button* button) override;

    RecoveredItemsBox& getRecoveredItems() noexcept { return recovered; }
    juce::TextEditor& getHistoryText() noexcept { return historyText; }
    /** Reads the kept copies and the history again (each time the page is shown). */
    void refreshRecords();

private:
    /** Shows the page of the kind and hands the files to it. */
    void handToTransferPage (bool projects, const std::function<void (class TransferPage&)>& action);

    // Declared before the button: the button is gone before its look-and-feel.
    SettingViewLookAndFeel lookAndFeel;
    juce::TextButton manualButton { "Manual" }; // name and label
    RecoveredItemsBox recovered;
    juce::TextEditor historyText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingView)
};
