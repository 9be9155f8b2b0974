/*
 * Each native dialog builds a juce::FileChooser limited to .mid files and passes it to launch.
 * launch keeps the chooser alive in `open` while the dialog runs asynchronously, then hands the
 * picked file to `chosen`.
 */
#include "PatternFileDialogs.h"

namespace
{
constexpr const char* kMidiFilePattern = "*.mid";
}

void NativePatternFileDialogs::chooseFileToSave (const juce::File& suggestion, Chosen chosen)
{
    // warnAboutOverwriting makes the platform ask before an existing file is replaced.
    JUCE_ASSERT_MESSAGE_THREAD
    launch (std::make_unique<juce::FileChooser> ("Save Current Pattern as MIDI File", suggestion, kMidiFilePattern),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (chosen));
}

void NativePatternFileDialogs::chooseMidiFileToSend (const juce::File& startFolder, Chosen chosen)
{
    JUCE_ASSERT_MESSAGE_THREAD
    launch (std::make_unique<juce::FileChooser> ("Send MIDI File to Quillby", startFolder, kMidiFilePattern),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (chosen));
}

void NativePatternFileDialogs::launch (std::unique_ptr<juce::FileChooser> chooser, int flags, Chosen chosen)
{
    // One dialog at a time: a new one replaces (and closes) the previous.
    open = std::move (chooser);
    // Replacing `open` destroys any earlier chooser. getResult gives an empty File when the user
    // cancels.
    open->launchAsync (flags, [chosen = std::move (chosen)] (const juce::FileChooser& fc) { chosen (fc.getResult()); });
}
