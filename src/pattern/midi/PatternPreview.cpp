/*
 * Builds the page's note lists either from a recording or from a pattern's steps. Both end with
 * the same ordering, by start and then by note number, so the two kinds draw and compare alike.
 */
#include "pattern/midi/PatternPreview.h"

#include <algorithm>

namespace pattern
{
namespace
{
    void sortByStart (std::vector<PreviewNote>& notes)
    {
        // Because the sort is stable, notes with equal start and note number keep their recording
        // order.
        std::stable_sort (notes.begin(), notes.end(), [] (const PreviewNote& a, const PreviewNote& b) {
            return a.start != b.start ? a.start < b.start : a.note < b.note;
        });
    }
} // namespace

PatternPreview previewOfRecording (const juce::MidiMessageSequence& recording, int bars)
{
    PatternPreview preview;
    // Bars below 1 are raised to 1, so a note-on without a note-off still gets a positive length
    // to end at.
    preview.bars = std::max (1, bars);
    const int length = preview.lengthTicks();
    // The reservation is half the events, since each note usually takes one note-on and one
    // note-off.
    preview.notes.reserve ((std::size_t) recording.getNumEvents() / 2);

    for (const auto* event : recording)
    {
        const auto& m = event->message;
        if (! m.isNoteOn())
            continue;
        // The file's writer stores each time as the nearest whole tick.
        const int start = juce::roundToInt (m.getTimeStamp());
        // std::max below keeps the end from ever falling before the start.
        const int end = event->noteOffObject != nullptr ? juce::roundToInt (event->noteOffObject->message.getTimeStamp()) : length;
        preview.notes.push_back ({ start, std::max (start, end), m.getNoteNumber(), m.getVelocity() });
    }
    sortByStart (preview.notes);
    return preview;
}

PatternPreview previewOfSteps (const PatternRecord& pattern, const QuantiseSummary& summary)
{
    // 120 ticks per step divided by 4 gives 30 ticks per quarter step.
    constexpr int kTicksPerQuarterStep = PatternPreview::kTicksPerStep / 4;
    PatternPreview preview;
    preview.bars = pattern.playableLength();
    preview.quantised = summary;

    for (int s = 0; s < preview.bars * kStepsPerBar; ++s)
    {
        const auto& step = pattern.steps[s / kStepsPerBar][s % kStepsPerBar];
        if (! step.plays())
            continue;
        for (int k = 0; k < kSlotsPerStep; ++k)
        {
            if (! step.slotUsed (k))
                continue;
            const auto& slot = step.slots[k];
            const int start = s * PatternPreview::kTicksPerStep;
            // Gate 0 gives a 30-tick note, and gate 3 gives (3 + 1) × 30 = 120 ticks, one full
            // step. Masking keeps 7 bits: note 130 becomes 2.
            preview.notes.push_back ({ start, start + (slot.gate + 1) * kTicksPerQuarterStep, slot.note & 0x7F, slot.velocity });
        }
    }
    sortByStart (preview.notes);
    return preview;
}
} // namespace pattern
