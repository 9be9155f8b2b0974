#pragma once
// Turns a pattern block received from the device into the MIDI file of what track 0
// plays: the block is checked and decoded, the sequencer engine plays it for the
// requested number of bars into the MidiWriter (installed as the engine's recording
// sink) and the MidiWriter writes what it recorded. The two halves are separate so that
// the pattern page's preview is drawn from the very recording a file is written from.
//
// Threads: runs on the thread of the conversion (the request layer's task thread,
// or a tool's main thread). It drives the process-wide DeviceModel, SequencerEngine
// and MidiWriter, so it must not run at the same time as any other conversion.
#include <juce_core/juce_core.h>

#include <cstddef>

namespace pattern
{
/** Plays the received 3100-byte block for the given number of bars into the MidiWriter,
    whose recording then holds what a file would: 174 played; 175 the block is not 3100
    bytes long (nothing else happens); 2006 the block comes from older device firmware,
    2007 from newer firmware than this program knows (the engine is not run); 2002 the
    engine did not reach the end of the last bar. */
int renderPatternBlock (const void* data, std::size_t size, int bars);

/** Writes the MidiWriter's recording to the file: 174, or 2003 when nothing was recorded
    or the file could not be written. */
int writeRenderedMidiFile (const juce::File& file);

/** Both: plays the block and writes the recording (the codes of the two above). */
int renderPatternBlockToMidiFile (const void* data, std::size_t size, int bars, const juce::File& file);
} // namespace pattern
