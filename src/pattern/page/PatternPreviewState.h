#pragma once
// What the pattern preview shows, held once for the page's small preview and the larger
// window alike: the device's pattern as the last render played it, or the pattern last
// sent from a MIDI file with what did not fit, or why there is nothing to show. Owned by
// PatternDataComponent; the components that draw it listen for changes.
// Message thread only.
#include <juce_events/juce_events.h>

#include <memory>

#include "pattern/midi/PatternPreview.h"

class PatternPreviewState : public juce::ChangeBroadcaster
{
public:
    static constexpr const char* kNoDeviceText = "No Quillby connected";
    static constexpr const char* kFetchingText = "Fetching the pattern...";

    enum class Status
    {
        noDevice,
        fetching,   ///< a fetch is on its way; the last preview (if any) stays drawn meanwhile
        shown,
        failed
    };

    void showNoDevice();
    void showFetching();
    /** The device's pattern as rendered for the export length. */
    void showDevicePattern (std::shared_ptr<const pattern::PatternPreview> preview);
    /** The pattern made from the MIDI file and taken by the device. */
    void showSentFile (std::shared_ptr<const pattern::PatternPreview> preview, const juce::String& fileName);
    /** A fetch that gave nothing to draw: the text says why; nothing is drawn. */
    void showFailure (const juce::String& text);

    Status getStatus() const noexcept { return status; }
    /** The notes to draw, or null. */
    const pattern::PatternPreview* getPreview() const noexcept { return preview.get(); }
    /** The line above the roll: what is drawn ("Quillby's pattern, 8 bars"), or that it is being fetched. */
    juce::String getCaption() const;
    /** The text in place of the roll when there is nothing to draw (empty otherwise). */
    juce::String getMessage() const;
    /** Under the roll of a sent file: what did not fit (empty otherwise). */
    juce::String getSummaryLine() const;

private:
    void change (Status newStatus);

    Status status = Status::noDevice;
    std::shared_ptr<const pattern::PatternPreview> preview;
    juce::String sentFileName;   ///< set while a sent file is shown
    juce::String failure;
};
