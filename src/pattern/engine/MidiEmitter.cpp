/*
 * Builds JUCE MIDI messages from track numbers and raw values. Each message goes to the installed
 * output sink and, where it counts as recordable, also to the recording sink with that track's
 * clock. The sink pointers are atomics, so installing or removing a sink is a single store. A
 * sink's destructor clears the pointer only while it still points at that sink, leaving a newer
 * sink in place.
 */
#include "pattern/engine/MidiEmitter.h"

#include <atomic>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/MidiEventSinks.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{
    std::atomic<MidiRecordingSink*> recordingSink { nullptr };
    std::atomic<MidiOutputSink*> outputSink { nullptr };

    int midiChannelOf (int track) noexcept
    {
        return channelOfTrack (track) + 1;   // the framework counts channels from 1
    }

    void send (const juce::MidiMessage& message)
    {
        if (auto* outputs = outputSink.load())
            outputs->send (message);
    }

    void deliver (int track, const juce::MidiMessage& message, bool toRecorder)
    {
        send (message);
        // Messages for a track outside the valid range, such as the metronome's, reach the outputs
        // but never the recorder.
        if (toRecorder && isValidTrack (track))
            if (auto* recorder = recordingSink.load())
                recorder->record (track, message, engineState().tracks[track].clock);
    }
} // namespace

MidiRecordingSink::~MidiRecordingSink()
{
    auto* self = this;
    recordingSink.compare_exchange_strong (self, nullptr);
}

MidiOutputSink::~MidiOutputSink()
{
    auto* self = this;
    outputSink.compare_exchange_strong (self, nullptr);
}

void setRecordingSink (MidiRecordingSink* sink) noexcept { recordingSink = sink; }
MidiRecordingSink* getRecordingSink() noexcept { return recordingSink.load(); }
void setOutputSink (MidiOutputSink* sink) noexcept { outputSink = sink; }
MidiOutputSink* getOutputSink() noexcept { return outputSink.load(); }

void emitNote (int track, int note, int velocity)
{
    const auto channel = midiChannelOf (track);
    const auto n = note & 0x7F;
    // Velocity 0 becomes a note-off with release velocity 0. A velocity such as 200, with bit 7
    // set, is sent as 127.
    if (velocity == 0)
        deliver (track, juce::MidiMessage::noteOff (channel, n, (juce::uint8) 0), true);
    else
        deliver (track, juce::MidiMessage::noteOn (channel, n, (juce::uint8) ((velocity & 0x80) != 0 ? 127 : velocity)), true);
}

void emitControlChange (int track, int controller, int value)
{
    const auto cc = controller & 0x7F;
    // Recorded only when the masked controller number is in the engine's recordedControllers set.
    deliver (track, juce::MidiMessage::controllerEvent (midiChannelOf (track), cc, value & 0x7F),
             engineState().recordedControllers.contains (cc));
}

void emitChannelControlChange (int channelIndex, int controller, int value)
{
    // (channelIndex & 15) + 1 maps index 0..15 to the framework's 1..16. Track -1 and false keep
    // it out of the recorder.
    deliver (-1, juce::MidiMessage::controllerEvent ((channelIndex & 15) + 1, controller & 0x7F, value & 0x7F), false);
}

void emitProgramChange (int track, int program)
{
    // Program changes are never recorded.
    deliver (track, juce::MidiMessage::programChange (midiChannelOf (track), program & 0x7F), false);
}

void emitRealtime (std::uint8_t status)
{
    send (juce::MidiMessage (status));
}

void restartRecording()
{
    if (auto* recorder = recordingSink.load())
        recorder->clear();
}

void addConversionRecordingSet() noexcept
{
    // Adds to the set without clearing it, so controllers already there stay recorded.
    auto& set = engineState().recordedControllers;
    for (int cc : { 11, 71, 72, 73, 74 })
        set.add (cc);
}
} // namespace pattern
