#pragma once
// What the item commands (list, import, export, rename, delete) share besides the device
// session: their texts for the help, the kind of item they act on and, for those that
// take an ID, its number. Main thread.
#include "DeviceCommand.h"

#include <utility>

namespace quillby::cli
{
class ItemCommand : public DeviceCommand
{
public:
    std::string name() const final { return commandName; }
    std::string synopsis() const final { return synopsisText; }
    std::string description() const final { return descriptionText; }

protected:
    ItemCommand (std::string commandNameToUse, std::string synopsisToShow, std::string descriptionToShow)
        : commandName (std::move (commandNameToUse)),
          synopsisText (std::move (synopsisToShow)),
          descriptionText (std::move (descriptionToShow))
    {
    }

    ItemKind kind = ItemKind::project;
    int number = 0; ///< the item's ID, for the commands that take one

private:
    const std::string commandName;
    const std::string synopsisText;
    const std::string descriptionText;
};
} // namespace quillby::cli
