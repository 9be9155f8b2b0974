#pragma once
// The single point of delivery for everything the sequencer engine plays, as the
// engine's output sink once the application installs it: it sends each message to every
// opened MIDI output. The device lists are refreshed by timer 224, which the application
// never starts, so the lists stay empty and sends reach no device. Singleton; send() is
// called on the conversion thread, the timer (if ever started) runs on the message thread.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

#include "pattern/engine/MidiEventSinks.h"

namespace pattern
{
class MidiDeviceManager : public MidiOutputSink,
                          private juce::DeletedAtShutdown,
                          private juce::MultiTimer,
                          private juce::MidiInputCallback
{
public:
    static constexpr int kRefreshTimerId = 224;

    MidiDeviceManager();
    ~MidiDeviceManager() override;

    /** Sees every message before it goes to the outputs (diagnostics and tests). */
    class Monitor
    {
    public:
        virtual ~Monitor() = default;
        virtual void midiSent (const juce::MidiMessage& message) = 0;
    };

    /** Sends the message to the monitor, if any, and to every output in the list. */
    void send (const juce::MidiMessage& message) override;

    /** Installs the monitor (nullptr: none); not owned. Called on the conversion thread. */
    void setMonitor (Monitor* newMonitor) noexcept { monitor = newMonitor; }

    int getNumInputs() const noexcept { return (int) inputs.size(); }
    int getNumOutputs() const noexcept { return (int) outputs.size(); }

    JUCE_DECLARE_SINGLETON (MidiDeviceManager, false)

private:
    struct InputEntry
    {
        juce::String name, identifier;
        std::unique_ptr<juce::MidiInput> device;
    };
    struct OutputEntry
    {
        juce::String name, identifier;
        std::unique_ptr<juce::MidiOutput> device;
    };

    void timerCallback (int timerId) override;
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    void refreshDeviceLists();

    Monitor* monitor = nullptr;
    std::vector<InputEntry> inputs;
    std::vector<OutputEntry> outputs;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceManager)
};
} // namespace pattern
