/*
 * Sends each engine message to the monitor first, then to every listed output whose device opened.
 * The refresh timer's callback rebuilds both lists in place. Entries no longer reported are
 * erased, which destroys their device, and newly reported identifiers are opened and appended;
 * inputs are also started. An entry whose open failed stays listed with a null device, so send
 * skips it, and later refreshes don't reopen it while it is still reported.
 */
#include "pattern/midi/MidiDeviceManager.h"

#include <algorithm>

namespace pattern
{
JUCE_IMPLEMENT_SINGLETON (MidiDeviceManager)

MidiDeviceManager::MidiDeviceManager() = default;

MidiDeviceManager::~MidiDeviceManager()
{
    // Stopped first so that no refresh can touch the lists while they are being torn down.
    stopTimer (kRefreshTimerId);
    for (auto& in : inputs)
        if (in.device != nullptr)
            in.device->stop();
    clearSingletonInstance();
}

void MidiDeviceManager::send (const juce::MidiMessage& message)
{
    if (monitor != nullptr)
        monitor->midiSent (message);
    for (auto& out : outputs)
        if (out.device != nullptr)
            out.device->sendMessageNow (message);
}

void MidiDeviceManager::timerCallback (int timerId)
{
    if (timerId == kRefreshTimerId)
        refreshDeviceLists();
}

void MidiDeviceManager::refreshDeviceLists()
{
    const auto availableOutputs = juce::MidiOutput::getAvailableDevices();
    // Removal compares name and identifier together, while adding below compares the identifier
    // only, so a device renamed under the same identifier is erased and reopened in the same pass.
    outputs.erase (std::remove_if (outputs.begin(), outputs.end(), [&] (const OutputEntry& e)
                                   { return ! availableOutputs.contains (juce::MidiDeviceInfo (e.name, e.identifier)); }),
                   outputs.end());
    for (const auto& info : availableOutputs)
        if (std::none_of (outputs.begin(), outputs.end(), [&] (const OutputEntry& e) { return e.identifier == info.identifier; }))
            outputs.push_back ({ info.name, info.identifier, juce::MidiOutput::openDevice (info.identifier) });

    const auto availableInputs = juce::MidiInput::getAvailableDevices();
    inputs.erase (std::remove_if (inputs.begin(), inputs.end(), [&] (const InputEntry& e)
                                  { return ! availableInputs.contains (juce::MidiDeviceInfo (e.name, e.identifier)); }),
                  inputs.end());
    for (const auto& info : availableInputs)
        if (std::none_of (inputs.begin(), inputs.end(), [&] (const InputEntry& e) { return e.identifier == info.identifier; }))
        {
            InputEntry entry { info.name, info.identifier, juce::MidiInput::openDevice (info.identifier, this) };
            if (entry.device != nullptr)
                entry.device->start();
            inputs.push_back (std::move (entry));
        }
}
} // namespace pattern
