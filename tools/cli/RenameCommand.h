#pragma once
// "rename project|chordset ID NAME": a new name for an item on the device, after the checks the pages make. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class RenameCommand : public DeviceCommand
{
public:
    std::string name() const override { return "rename"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    ItemKind kind = ItemKind::project;
    int number = 0;
    juce::String newName;
};
} // namespace quillby::cli
