/*
 * Holds what the preview shows and announces each change. Each show call sets the preview, the
 * sent file name and the status, then broadcasts. The getters derive caption, message and summary
 * from those fields at paint time.
 */
#include "PatternPreviewState.h"

namespace
{
juce::String barsText (int bars)
{
    return juce::String (bars) + (bars == 1 ? " bar" : " bars");
}
} // namespace

void PatternPreviewState::change (Status newStatus)
{
    JUCE_ASSERT_MESSAGE_THREAD
    status = newStatus;
    // Broadcasts on every call, even when nothing changed. ChangeBroadcaster delivers
    // asynchronously, so listeners repaint later on the message thread.
    sendChangeMessage();
}

void PatternPreviewState::showNoDevice()
{
    preview = nullptr;
    sentFileName = {};
    change (Status::noDevice);
}

void PatternPreviewState::showFetching()
{
    // The preview and file name stay, so the last drawing remains visible during the fetch.
    change (Status::fetching);
}

void PatternPreviewState::showDevicePattern (std::shared_ptr<const pattern::PatternPreview> shown)
{
    preview = std::move (shown);
    sentFileName = {};
    change (Status::shown);
}

void PatternPreviewState::showSentFile (std::shared_ptr<const pattern::PatternPreview> shown, const juce::String& fileName)
{
    preview = std::move (shown);
    sentFileName = fileName;
    change (Status::shown);
}

void PatternPreviewState::showFailure (const juce::String& text)
{
    preview = nullptr;
    sentFileName = {};
    // This text is read only while the status is failed.
    failure = text;
    change (Status::failed);
}

juce::String PatternPreviewState::getCaption() const
{
    if (status == Status::fetching)
        return kFetchingText;
    if (preview == nullptr)
        return {};
    if (sentFileName.isNotEmpty())
        return "Sent " + sentFileName + ", " + barsText (preview->bars);
    return "Quillby's pattern, " + barsText (preview->bars);
}

juce::String PatternPreviewState::getMessage() const
{
    switch (status)
    {
        case Status::noDevice: return kNoDeviceText;
        case Status::failed: return failure;
        case Status::fetching: return preview == nullptr ? juce::String (kFetchingText) : juce::String();
        case Status::shown: return preview != nullptr && preview->notes.empty() ? juce::String ("The pattern plays no note") : juce::String();
    }
    return {};
}

juce::String PatternPreviewState::getSummaryLine() const
{
    // Only a preview with a quantise result, as made for a sent file, has a summary.
    if (preview == nullptr || ! preview->quantised)
        return {};
    return pattern::describeQuantiseSummary (*preview->quantised);
}
