#pragma once
// "rename project|chordset ID NAME": a new name for an item on the device, after the checks the pages make. Main thread.
#include "ItemCommand.h"

namespace quillby::cli
{
class RenameCommand : public ItemCommand
{
public:
    RenameCommand();

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    juce::String newName;
};
} // namespace quillby::cli
