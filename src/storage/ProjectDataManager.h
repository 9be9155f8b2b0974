#pragma once
// Everything that touches ".prj" files: the layout (a header block, then one block per
// pattern, 4,096 bytes each), the temporary file of an import, the file's final name,
// reading blocks for an export, the project name rules, and three values about the
// device's project store that the project page shows.
//
// Threads: see ItemDataManager. The device values are atomics: the request thread
// writes them, the project page resets them and the message thread reads them.
// nameExistsOnDevice / idExistsOnDevice read a snapshot of the device's project rows.
#include <atomic>

#include "storage/ItemDataManager.h"

class ProjectDataManager : public ItemDataManager
{
public:
    JUCE_DECLARE_SINGLETON (ProjectDataManager, false)

    static const juce::File& temporaryProjectFile();

    /** Reads the file's first 4,096 bytes; true when the whole block was there and it starts 0x83 0x49. */
    static bool readHeaderBlock (const juce::File& file, juce::MemoryBlock& block);

    /** Reads the 4,096 bytes at (index + 1) * 4,096 (index 0 is the first pattern block);
        true when the whole block was there and it starts "se". */
    static bool readPatternBlock (const juce::File& file, juce::MemoryBlock& block, int index);

    static bool isHeaderBlock (const juce::MemoryBlock& block);
    static bool isPatternBlock (const juce::MemoryBlock& block);

    /** The pattern count N at byte 4,092; -1 when the block is shorter than 4,096 bytes. */
    static int patternCountOf (const juce::MemoryBlock& headerBlock);

    /** A row of the device project list has exactly this name (case-sensitive). */
    bool nameExistsOnDevice (const juce::String& name) const;
    /** A row of the device project list has this ID. */
    bool idExistsOnDevice (int id) const;

    int getRemainingProjectCapacity() const noexcept { return remainingProjectCapacity.load(); }
    int getRemainingPatternCapacity() const noexcept { return remainingPatternCapacity.load(); }
    int getCurrentProjectId() const noexcept { return currentProjectId.load(); }

    void setRemainingProjectCapacity (int value) noexcept { remainingProjectCapacity = value; }
    void setRemainingPatternCapacity (int value) noexcept { remainingPatternCapacity = value; }
    void setCurrentProjectId (int value) noexcept { currentProjectId = value; }

    /** Both capacities back to -1 ("no value"), e.g. after a disconnection. */
    void resetCapacities() noexcept;

private:
    ProjectDataManager();
    ~ProjectDataManager() override;

    std::atomic<int> remainingProjectCapacity { -1 };
    std::atomic<int> remainingPatternCapacity { -1 };
    std::atomic<int> currentProjectId { 0 };

    JUCE_DECLARE_NON_COPYABLE (ProjectDataManager)
};
