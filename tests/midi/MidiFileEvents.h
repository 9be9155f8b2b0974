#pragma once
// A written MIDI file as text lines, read by two independent readers: JUCE's MidiFile
// and python3-mido (run as a child process). Lines: "header <format> <division> <tracks>",
// then per event "<absolute tick> <status> <data bytes...>"; meta events are left out.
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace pattern::test
{
using EventLines = std::vector<std::string>;

EventLines readWithJuce (const juce::File& file);

/** Empty with a failure added to the running test when the reader cannot run or fails. */
EventLines readWithMido (const juce::File& file);
} // namespace pattern::test
