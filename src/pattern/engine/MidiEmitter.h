#pragma once
// Everything the engine plays leaves through these functions: to the output sink (the
// MIDI output fan-out) and, for notes of tracks 0..7 and recorded controllers, to the
// recording sink with the track's copy of the master clock (see MidiEventSinks.h).
// Called on the conversion thread.
#include <cstdint>

namespace pattern
{
/** Velocity 0 is a note-off; velocities with bit 7 set are sent as 127. */
void emitNote (int track, int note, int velocity);
/** Controller and value are masked to 7 bits. */
void emitControlChange (int track, int controller, int value);
/** A control change on a channel index 0..15 that no track owns; never recorded. */
void emitChannelControlChange (int channelIndex, int controller, int value);
void emitProgramChange (int track, int program);
/** 0xFA start, 0xFB continue, 0xFC stop, 0xF8 clock. */
void emitRealtime (std::uint8_t status);
/** The transport started from stop: the recording sink forgets what it recorded. */
void restartRecording();

constexpr std::uint8_t kMidiStart = 0xFA;
constexpr std::uint8_t kMidiContinue = 0xFB;
constexpr std::uint8_t kMidiStop = 0xFC;
constexpr std::uint8_t kMidiClock = 0xF8;

/** The controllers a conversion records: 11 (expression envelope) and 71..74
    (parameter locks and sound defaults). */
void addConversionRecordingSet() noexcept;
} // namespace pattern
