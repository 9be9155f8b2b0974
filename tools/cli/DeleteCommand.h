#pragma once
// "delete project|chordset ID": removes an item from the device; the project in use is refused. Main thread.
#include "DeviceCommand.h"

namespace quillby::cli
{
class DeleteCommand : public DeviceCommand
{
public:
    std::string name() const override { return "delete"; }
    std::string synopsis() const override;
    std::string description() const override;

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;

    ItemKind kind = ItemKind::project;
    int number = 0;
};
} // namespace quillby::cli
