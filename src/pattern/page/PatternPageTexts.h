#pragma once
// What the pattern page says: the numbers of the current pattern, and the message for
// each result code of the pattern requests (read from the one table of failure texts,
// pages/transfer/FailureTexts.h). Any thread (pure functions).
#include <juce_core/juce_core.h>

#include <cstdint>

namespace patternpage
{
constexpr const char* kMidiFileNotConverted = "Failed to convert MIDI file into pattern.";

/** A track or pattern number as two zero-padded digits; "--" while either number is unknown (-1). */
juce::String numberText (int number, int track, int pattern);

/** "Communication Error (0175)". */
juce::String communicationError (int code);

/** The blinking status line for a failed pattern-info request. */
juce::String patternInfoFailure (int code);

/** The message box for a device-to-file conversion that did not give a file. */
juce::String importFailure (int code);

/** What the preview says when its own fetch failed on the way (the words a box would show). */
juce::String linkFailure (std::uint8_t dataType, int linkResult);

/** The message box for a refused or failed query before sending a MIDI file. */
juce::String queryFailure (int code);

/** The message box for a pattern block the device did not take. */
juce::String exportFailure (int code);
} // namespace patternpage
