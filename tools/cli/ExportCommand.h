#pragma once
// "export project|chordset FILE": a file of the computer to the device. Main thread.
#include "ItemCommand.h"

namespace quillby::cli
{
class ExportCommand : public ItemCommand
{
public:
    ExportCommand();

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    juce::File file;
};
} // namespace quillby::cli
