/*
 * Reads the simulated device's stored state from a folder into a DeviceTruth: numbered project and
 * chordset files, the pattern file, and the current project and pattern capacity from device.cfg.
 * Callers can then look items up by name and count the pattern blocks that projects take. Missing
 * files leave items absent or fields at their defaults.
 */
#include "DeviceTruth.h"

#include "storage/ItemFileFormat.h"

namespace quillby::soak
{
juce::String DeviceTruth::nameIn (Kind kind, const juce::MemoryBlock& bytes)
{
    // Bytes shorter than one block cannot hold the whole name field, so the name is empty.
    if (bytes.getSize() < (size_t) ItemFileFormat::kBlockSize)
        return {};
    return ItemFileFormat::readNameField (static_cast<const char*> (bytes.getData()) + ItemFileFormat::kNameOffset,
                                          (size_t) ItemFileFormat::kNameFieldSize, maxNameLength (kind));
}

const DeviceItem* DeviceTruth::findByName (Kind kind, const juce::String& name) const
{
    // std::map iterates in item number order, so among equal names the lowest-numbered item is
    // found.
    for (const auto& [number, item] : items (kind))
        if (item.name == name)
            return &item;
    return nullptr;
}

int DeviceTruth::patternBlocksInUse() const
{
    int blocks = 0;
    for (const auto& [number, item] : projects)
        blocks += (int) (item.bytes.getSize() / (size_t) ItemFileFormat::kBlockSize) - 1;
    return blocks;
}

DeviceTruth DeviceTruth::read (const juce::File& folder)
{
    DeviceTruth truth;
    const auto readKind = [&folder] (Kind kind, const char* prefix, const char* extension, std::map<int, DeviceItem>& into) {
        for (int n = 0; n < maxItems (kind); ++n)
        {
            // Numbers are padded to two digits, e.g. n = 3 gives project-03.prj; numbers run from
            // 0 to maxItems(kind) - 1.
            const auto file = folder.getChildFile (juce::String (prefix) + juce::String (n).paddedLeft ('0', 2) + extension);
            DeviceItem item;
            // Only files that exist and load enter the map, so a missing number leaves a gap.
            if (file.existsAsFile() && file.loadFileAsData (item.bytes))
            {
                item.name = nameIn (kind, item.bytes);
                into[n] = std::move (item);
            }
        }
    };
    readKind (Kind::project, "project-", ".prj", truth.projects);
    readKind (Kind::chordset, "chordset-", ".chs", truth.chordsets);
    folder.getChildFile ("pattern.bin").loadFileAsData (truth.pattern);

    juce::StringArray settings;
    settings.addLines (folder.getChildFile ("device.cfg").loadFileAsString());
    for (const auto& line : settings)
    {
        // Lines are matched by prefix and all other lines are ignored; getIntValue gives 0 for a
        // non-numeric value, and a later line overrides an earlier one.
        if (line.startsWith ("current-project="))
            truth.currentProject = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        else if (line.startsWith ("pattern-capacity="))
            truth.patternCapacity = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    }
    return truth;
}
} // namespace quillby::soak
