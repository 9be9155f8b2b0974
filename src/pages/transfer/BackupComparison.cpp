/*
 * Builds the comparison rows: one per backup entry, checked for a sendable file, then the device's
 * items merged in by kind and name, then a stable sort. A device item's size is derived from its
 * pattern count, so nothing is read from the device.
 */
#include "BackupComparison.h"

#include <algorithm>

#include "storage/ItemFileFormat.h"

namespace
{
using Kind = BackupManifestEntry::Kind;
using Row = BackupComparison::Row;

void addDeviceItem (std::vector<Row>& rows, Kind kind, int slot, const juce::String& name, int patterns)
{
    const auto size = BackupComparison::itemSize (juce::jmax (0, patterns));
    // Only a row not yet claimed by a device item matches, so a second device item with the same
    // name gets its own onlyOnDevice row.
    auto match = std::find_if (rows.begin(), rows.end(), [&] (const Row& r) { return r.kind == kind && r.name == name && r.deviceSlot < 0; });
    if (match == rows.end())
    {
        Row row;
        row.kind = kind;
        row.name = name;
        row.state = BackupComparison::State::onlyOnDevice;
        row.deviceSlot = slot;
        row.devicePatterns = patterns;
        row.deviceSize = size;
        rows.push_back (row);
        return;
    }
    match->deviceSlot = slot;
    match->devicePatterns = patterns;
    match->deviceSize = size;
    // Chord sets are passed in with 0 patterns, so only their size is compared.
    const bool samePatterns = kind == Kind::chordset || match->backup->patternCount == patterns;
    match->state = samePatterns && match->backup->size == size ? BackupComparison::State::same : BackupComparison::State::different;
}
} // namespace

juce::int64 BackupComparison::itemSize (int patterns)
{
    // One block plus one per pattern: with 3 patterns, 4 blocks.
    return static_cast<juce::int64> (ItemFileFormat::kBlockSize) * (1 + patterns);
}

std::vector<Row> BackupComparison::compare (const BackupManifest& backup, const juce::File& folder,
                                            const std::vector<ProjectRow>& deviceProjects,
                                            const std::vector<ChordsetRow>& deviceChordsets)
{
    std::vector<Row> rows;
    for (const auto& entry : backup.entries)
    {
        Row row;
        row.kind = entry.kind;
        // An entry without a name is shown under its file name.
        row.name = entry.name.isNotEmpty() ? entry.name : entry.fileName;
        row.backup = entry;
        const bool project = entry.kind == Kind::project;
        // With a manifest, the file is checked against its entry; without one, only whether the
        // file itself is whole.
        if (backup.hasManifest)
            row.problem = BackupManifest::problemWithFile (folder, entry);
        else
            row.problem = ItemFileFormat::problemWithWholeFile (folder.getChildFile (entry.fileName), project);
        rows.push_back (row);
    }
    for (const auto& p : deviceProjects)
        addDeviceItem (rows, Kind::project, p.index, p.name, p.patterns);
    for (const auto& c : deviceChordsets)
        addDeviceItem (rows, Kind::chordset, c.index, c.name, 0);
    // Projects sort before chord sets and names compare naturally; for equal names the stable sort
    // keeps backup rows ahead of device-only rows, in the order they were added.
    std::stable_sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) {
        if (a.kind != b.kind)
            return a.kind == Kind::project;
        return a.name.compareNatural (b.name) < 0;
    });
    return rows;
}

juce::String BackupComparison::describe (State state)
{
    switch (state)
    {
        case State::same: return "Same";
        case State::different: return "Different";
        case State::onlyInBackup: return "Only in the backup";
        case State::onlyOnDevice: return "Only on Quillby";
    }
    return {};
}
