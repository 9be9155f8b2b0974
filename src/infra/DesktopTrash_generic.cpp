#include "DesktopTrash.h"

namespace infra
{
TrashResult moveToDesktopTrash (const juce::File& file)
{
    // The recycle bin on Windows, the Finder's trash on macOS.
    if (file.moveToTrash())
        return { true, {} };
    return { false, "the system's trash did not take " + file.getFullPathName() };
}

juce::File desktopTrashFolder()
{
    return {};
}
} // namespace infra
