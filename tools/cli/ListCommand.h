#pragma once
// "list projects|chordsets": the device's list with its capacities. Main thread.
#include "ItemCommand.h"

namespace quillby::cli
{
class ListCommand : public ItemCommand
{
public:
    ListCommand();

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;
};
} // namespace quillby::cli
