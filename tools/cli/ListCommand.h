#pragma once
// "list projects|chordsets": the device's list with its capacities. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class ListCommand : public DeviceCommand
{
public:
    std::string name() const override { return "list"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    ItemKind kind = ItemKind::project;
};
} // namespace quillby::cli
