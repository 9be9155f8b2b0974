#pragma once
// "import project|chordset ID [--to DIR]": an item from the device into a file of the data directory. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class ImportCommand : public DeviceCommand
{
public:
    std::string name() const override { return "import"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::set<std::string> valueOptions() const override { return { "--to" }; }
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    ItemKind kind = ItemKind::project;
    int number = 0;
    juce::File folder;
};
} // namespace quillby::cli
