#pragma once
// "restore DIR": every project and chord-set file of a folder (a backup) to the device.
// Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class RestoreCommand : public DeviceCommand
{
public:
    std::string name() const override { return "restore"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    juce::File folder;
};
} // namespace quillby::cli
