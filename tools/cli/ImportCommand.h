#pragma once
// "import project|chordset ID [--to DIR]": an item from the device into a file of the data directory. Main thread.
#include "ItemCommand.h"

namespace quillby::cli
{
class ImportCommand : public ItemCommand
{
public:
    ImportCommand();

private:
    std::set<std::string> valueOptions() const override { return { "--to" }; }
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    juce::File folder;
};
} // namespace quillby::cli
