#include "PatternDataComponent.h"

#include "storage/AppFolders.h"

PatternDataComponent::FileDropArea::FileDropArea()
{
    setOpaque (false);
}

bool PatternDataComponent::FileDropArea::isInterestedInFileDrag (const juce::StringArray& files)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (files.isEmpty() || ! isEnabled() || getParentComponent() == nullptr || ! getParentComponent()->isEnabled())
        return false;
    const juce::File file (files[0]);
    // The page's own converted files sit one folder deep in the temporary folder: dragging
    // one back in would only send the device what it already has.
    return file.hasFileExtension ("mid")
           && file.getParentDirectory().getParentDirectory() != AppFolders::temporaryFolder();
}

void PatternDataComponent::FileDropArea::filesDropped (const juce::StringArray& files, int, int)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! files.isEmpty())
        sendActionMessage (files[0]);
}

bool PatternDataComponent::FileDropArea::offerFile (const juce::File& file)
{
    const juce::StringArray files (file.getFullPathName());
    if (! isInterestedInFileDrag (files))
        return false;
    filesDropped (files, 0, 0);
    return true;
}
