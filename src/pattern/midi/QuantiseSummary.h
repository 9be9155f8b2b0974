#pragma once
// What a MIDI file became when it was quantised into a pattern: how many notes found a
// slot and how many did not fit, by reason. The quantiser counts them as it reads; the
// PATTERN page and quillby-cli's quantise and pattern send print the same line. Plain
// data and a pure function: any thread.
#include <juce_core/juce_core.h>

namespace pattern
{
struct QuantiseSummary
{
    int bars = 0;           ///< the import length the notes were quantised into
    int placed = 0;         ///< note-ons that took a slot (a repeat in its step shares the slot)
    int beyondLength = 0;   ///< note-ons that start after the last step of the length
    int beyondSlots = 0;    ///< note-ons that found all six slots of their step taken, or came after eight in one step
    int outsideRange = 0;   ///< note-ons whose note number the device cannot hold (above 127): wrapped into 0..127

    int leftOut() const noexcept { return beyondLength + beyondSlots + outsideRange; }
    bool operator== (const QuantiseSummary& other) const noexcept
    {
        return bars == other.bars && placed == other.placed && beyondLength == other.beyondLength
               && beyondSlots == other.beyondSlots && outsideRange == other.outsideRange;
    }
};

/** One line: "12 notes quantised into 2 bars. Did not fit: 3 notes beyond the length,
    1 note beyond the six slots of a step, 2 notes outside the device's range (0 to 127,
    wrapped into it)."
    or, when every note found its place, "... Every note fit." */
juce::String describeQuantiseSummary (const QuantiseSummary& summary);
} // namespace pattern
