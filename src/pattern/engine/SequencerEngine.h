#pragma once
// The model of the device's sequencer: plays the DeviceModel tick by tick (one
// tick = one millisecond of simulated time) and emits what the device would play.
// Free functions over the process-wide EngineState; everything runs on the thread
// that runs the conversion, one conversion at a time.
//
// A pattern export drives it like this:
//     applyEngineDefaults();                 // tempo, NRPN, track defaults
//     addConversionRecordingSet();           // CC 11, 71..74 are recorded
//     setRecordingSink (&writer);            // where track 0's notes go (MidiEventSinks.h)
//     PatternRecord p = makeDefaultPattern();
//     if (decodePatternTransferBlock (data, size, p) != kDecodeOk) ...;   // older/newer
//     if (! runConversion (p, bars)) ...;    // did not reach the end bar
//     writer.writeFile (file);
#include "pattern/model/PatternRecord.h"

namespace pattern
{
/** The largest number of ticks a conversion may take. */
constexpr int kConversionTickLimit = 400000;

/** Clears every clock, position and per-tick mask, sets speed factors to 1.0 and
    the tempo offset to 0, rewinds the chains; tracks are marked as starting when
    the transport is not stopped. */
void resetEngine();

/** kPlaying, kStopped or kPaused: sends start/continue/stop, arms or disarms the
    start, forgets wanted notes and queues All Notes Off as the device does. */
void setTransport (int requested);

/** Processes the ticks elapsed since the last call (tick counter minus last tick). */
void tick();

/** Advances the tick counter by one and processes that tick. */
void advanceOneTick();

/** Loads the pattern into track 0, pattern 0 (when its version is current), plays it
    from the start until the requested number of bars has sounded, and stops.
    Returns false when the end was not reached within kConversionTickLimit ticks
    or bars is below 1. The engine's MIDI output goes to the output sink and track 0's
    notes and recorded controllers to the recording sink (MidiEventSinks.h). */
bool runConversion (const PatternRecord& pattern, int bars);
} // namespace pattern
