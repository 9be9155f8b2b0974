#pragma once
// Patterns built from a few notes, and the 3100-byte block the device would send for them.
#include <juce_core/juce_core.h>

#include <initializer_list>

#include "pattern/model/PatternRecord.h"

namespace pattern::test
{
struct StepNote
{
    int step;   // 0..127 across the bars
    int note;
    int velocity = 100;
    int gate = 3;
};

/** Notes fill the step's slots in the order given. */
PatternRecord patternOf (std::initializer_list<StepNote> notes, int length = 1);

/** The block as the device sends it: 3100 bytes with the tempo (tenths of a BPM) and
    track 0's voice mode (1 poly), which the block for the device leaves out. */
juce::MemoryBlock deviceBlockFor (const PatternRecord& pattern, int tempo = 1200, int voiceMode = 1);
} // namespace pattern::test
