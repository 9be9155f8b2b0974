#pragma once
// The two file choices of the pattern page's context menu: where to save the device's
// pattern as a MIDI file, and which MIDI file to send. The page asks through this interface
// so that tests can hand it a file without driving the platform's dialogs; it says where
// each dialog starts (LastUsedFolder).
// Message thread only; 'chosen' is called later on the message thread, with an empty file
// when the user cancels, and never after the dialogs object is gone.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PatternFileDialogs
{
public:
    using Chosen = std::function<void (const juce::File&)>;

    virtual ~PatternFileDialogs() = default;
    /** The suggestion is a file name in the folder the dialog starts in. */
    virtual void chooseFileToSave (const juce::File& suggestion, Chosen chosen) = 0;
    virtual void chooseMidiFileToSend (const juce::File& startFolder, Chosen chosen) = 0;
};

/** The platform's save and open dialogs (asynchronous). */
class NativePatternFileDialogs : public PatternFileDialogs
{
public:
    void chooseFileToSave (const juce::File& suggestion, Chosen chosen) override;
    void chooseMidiFileToSend (const juce::File& startFolder, Chosen chosen) override;

private:
    void launch (std::unique_ptr<juce::FileChooser> chooser, int flags, Chosen chosen);

    std::unique_ptr<juce::FileChooser> open;
};
