#pragma once
// Fixed timing tables of the device: the clock table of the note echo and the
// expression envelope, the envelope time table and the arpeggiator rates.
// Constant data, safe from any thread.
#include <cstdint>

namespace pattern
{
/** MIDI-clock units (6 per step) for a clock index 0..7; any other index gives 24. */
int clockUnitsForIndex (int index) noexcept;

/** Envelope time in milliseconds for an index 0..127; an index with bit 7 set reads entry 127. */
int envelopeTimeMs (int index) noexcept;

/** Arpeggiator interval in steps for a rate index 0..7 (other indices read rate 5, one step). */
double arpeggiatorIntervalSteps (int rateIndex) noexcept;
} // namespace pattern
