#pragma once
// The two places what the engine plays goes to, declared here so that the engine needs
// nothing of the MIDI side that implements them:
//   - the recording sink (MidiWriter) takes the notes of tracks 0..7 and their recorded
//     controllers, each with the track's copy of the master clock, and is cleared
//     whenever the transport starts from stop;
//   - the output sink (MidiDeviceManager) takes every message the engine plays, in order.
// Neither is installed at first: what has no sink goes nowhere. Whoever runs a conversion
// installs the recorder it reads (renderPatternBlockToMidiFile installs the MidiWriter);
// the application installs the MIDI outputs at start-up.
//
// Threads: the sinks are called on the conversion thread. They may be installed from any
// thread, but not while a conversion runs; a sink that is deleted removes itself.
#include <juce_audio_basics/juce_audio_basics.h>

#include "pattern/engine/ClockPosition.h"

namespace pattern
{
class MidiRecordingSink
{
public:
    virtual ~MidiRecordingSink();

    /** A note-on, note-off or control change of a track 0..7, and the track's clock. */
    virtual void record (int track, const juce::MidiMessage& message, const ClockPosition& trackClock) = 0;

    /** The transport started from stop: what was recorded before is forgotten. */
    virtual void clear() = 0;
};

class MidiOutputSink
{
public:
    virtual ~MidiOutputSink();

    /** One message the engine plays: notes, controllers, program changes, realtime bytes. */
    virtual void send (const juce::MidiMessage& message) = 0;
};

/** Installs the recording sink (nullptr: nothing is recorded); not owned. */
void setRecordingSink (MidiRecordingSink* sink) noexcept;
MidiRecordingSink* getRecordingSink() noexcept;

/** Installs the output sink (nullptr: nothing goes out); not owned. */
void setOutputSink (MidiOutputSink* sink) noexcept;
MidiOutputSink* getOutputSink() noexcept;
} // namespace pattern
