#pragma once
// "pattern get --bars N -o FILE.mid" and "pattern send FILE.mid --bars N": the device's current
// pattern to a MIDI file and a MIDI file to the device. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class PatternCommand : public DeviceCommand
{
public:
    std::string name() const override { return "pattern"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::set<std::string> valueOptions() const override { return { "--bars", "-o" }; }
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;
    int get (DeviceSession& session);
    int send (DeviceSession& session);

    bool sending = false;
    int bars = 8;
    juce::File file;
};
} // namespace quillby::cli
