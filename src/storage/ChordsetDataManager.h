#pragma once
// Everything that touches ".chs" files: one 4,096-byte block per chord set, the temporary
// file of an import, the file's final name, reading the block for an export, the
// chord-set name rules, and the device's remaining chord-set capacity.
//
// Threads: see ItemDataManager. The capacity is an atomic written by the request thread
// and read by the message thread.
#include <atomic>

#include "storage/ItemDataManager.h"

class ChordsetDataManager : public ItemDataManager
{
public:
    JUCE_DECLARE_SINGLETON (ChordsetDataManager, false)

    static const juce::File& temporaryChordsetFile();

    /** Reads the file's first 4,096 bytes; true when the whole block was there and it starts 0x83 0x49. */
    static bool readChordsetBlock (const juce::File& file, juce::MemoryBlock& block);

    static bool isChordsetBlock (const juce::MemoryBlock& block);

    /** A row of the device chord-set list has exactly this name (case-sensitive). */
    bool nameExistsOnDevice (const juce::String& name) const;
    /** A row of the device chord-set list has this ID. */
    bool idExistsOnDevice (int id) const;

    int getRemainingChordsetCapacity() const noexcept { return remainingChordsetCapacity.load(); }
    void setRemainingChordsetCapacity (int value) noexcept { remainingChordsetCapacity = value; }
    /** Back to -1 ("no value"), e.g. after a disconnection. */
    void resetCapacity() noexcept { remainingChordsetCapacity = -1; }

private:
    ChordsetDataManager();
    ~ChordsetDataManager() override;

    std::atomic<int> remainingChordsetCapacity { -1 };

    JUCE_DECLARE_NON_COPYABLE (ChordsetDataManager)
};
