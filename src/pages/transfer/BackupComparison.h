#pragma once
// What a backup holds beside what the device holds, item by item, compared by kind and
// name, then by pattern count and size, without importing anything from the device (the
// size of a device item follows from its pattern count). GUI-free; any thread.
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

#include "storage/BackupManifest.h"
#include "storage/ChordsetRow.h"
#include "storage/ProjectRow.h"

struct BackupComparison
{
    enum class State
    {
        same,          ///< the same name, pattern count and size
        different,     ///< the same name, but not the same pattern count or size
        onlyInBackup,
        onlyOnDevice
    };

    struct Row
    {
        BackupManifestEntry::Kind kind = BackupManifestEntry::Kind::project;
        juce::String name;
        State state = State::onlyInBackup;
        std::optional<BackupManifestEntry> backup; ///< with its file name in the backup folder
        int deviceSlot = -1;                       ///< -1: not on the device
        int devicePatterns = -1;                   ///< projects on the device
        juce::int64 deviceSize = -1;
        /** Why the backup's file cannot be sent (missing, or not what the manifest lists); empty when it can. */
        juce::String problem;

        bool canSend() const { return backup.has_value() && problem.isEmpty(); }
    };

    /** The rows, projects first, each kind in the order of its names. */
    static std::vector<Row> compare (const BackupManifest& backup, const juce::File& folder,
                                     const std::vector<ProjectRow>& deviceProjects,
                                     const std::vector<ChordsetRow>& deviceChordsets);

    /** "Same", "Different", "Only in the backup", "Only on Quillby". */
    static juce::String describe (State state);
    /** The size of a whole item file with that many patterns (0 for a chord set). */
    static juce::int64 itemSize (int patterns);
};
