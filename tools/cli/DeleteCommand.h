#pragma once
// "delete project|chordset ID": removes an item from the device; the project in use is refused. Main thread.
#include "ItemCommand.h"

namespace quillby::cli
{
class DeleteCommand : public ItemCommand
{
public:
    DeleteCommand();

private:
    std::string checkArguments (const CliArguments& arguments) override;
    int runOnDevice (DeviceSession& session) override;
};
} // namespace quillby::cli
