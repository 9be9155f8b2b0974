#pragma once
// "backup DIR": every project and chord set of the device into a folder. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class BackupCommand : public DeviceCommand
{
public:
    std::string name() const override { return "backup"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    juce::File folder;
};
} // namespace quillby::cli
