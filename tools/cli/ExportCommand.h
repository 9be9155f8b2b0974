#pragma once
// "export project|chordset FILE": a file of the computer to the device. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class ExportCommand : public DeviceCommand
{
public:
    std::string name() const override { return "export"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    ItemKind kind = ItemKind::project;
    juce::File file;
};
} // namespace quillby::cli
