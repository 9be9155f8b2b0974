#pragma once
// Turns a pattern block received from the device into the MIDI file of what track 0
// plays: the block is checked and decoded, the sequencer engine plays it for the
// requested number of bars into the MidiWriter (installed as the engine's recording
// sink) and the MidiWriter writes what it recorded.
//
// Threads: runs on the thread of the conversion (the request layer's task thread,
// or a tool's main thread). It drives the process-wide DeviceModel, SequencerEngine
// and MidiWriter, so it must not run at the same time as any other conversion.
#include <juce_core/juce_core.h>

#include <cstddef>

namespace pattern
{
/** Plays the received 3100-byte block for the given number of bars and writes the
    recording to the file. Answers the request layer's result code:
    174 written; 175 the block is not 3100 bytes long (nothing else happens);
    2006 the block comes from older device firmware, 2007 from newer firmware than
    this program knows (the engine is not run); 2002 the engine did not reach the end
    of the last bar; 2003 nothing was recorded or the file could not be written. */
int renderPatternBlockToMidiFile (const void* data, std::size_t size, int bars, const juce::File& file);
} // namespace pattern
