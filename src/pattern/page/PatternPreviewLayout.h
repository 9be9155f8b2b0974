#pragma once
// Where the pattern preview draws a note: the note range fitted to the notes, the time
// axis over the preview's length, the shade of a velocity. Pure functions of the preview
// and the area of the roll; any thread.
#include <juce_graphics/juce_graphics.h>

#include "pattern/midi/PatternPreview.h"

namespace patternpreview
{
/** The rows of the roll, highest note at the top. */
struct NoteRange
{
    int lowest = 0;
    int highest = 0;
    int rows() const noexcept { return highest - lowest + 1; }
    bool operator== (const NoteRange& o) const noexcept { return lowest == o.lowest && highest == o.highest; }
};

/** A roll shows at least an octave, so that a single note does not fill its height. */
constexpr int kMinimumRows = 12;
/** The octave around middle C, for a preview without notes. */
constexpr int kMiddleC = 60;

/** From the lowest to the highest note, widened evenly (more above when uneven) to
    kMinimumRows and kept within 0..127. */
NoteRange fittedRange (const pattern::PatternPreview& preview);

/** The note's rectangle in the roll: across by its start and end over the preview's
    length (cut at the end, at least one pixel wide so that the shortest note shows),
    down by its row. Empty for a note that starts after the end. */
juce::Rectangle<float> noteBounds (const pattern::PreviewNote& note, const pattern::PatternPreview& preview,
                                   const NoteRange& range, juce::Rectangle<float> roll);

/** Light for the softest note, the full colour for velocity 127. */
juce::Colour noteColour (int velocity);
} // namespace patternpreview
