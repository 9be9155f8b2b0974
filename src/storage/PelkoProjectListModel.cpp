/*
 * Parses the device's project list into rows and describes how each row is shown and selected. The
 * project currently loaded on the device is drawn faint, and selecting it sends the invalid-rows
 * message.
 */
#include "PelkoProjectListModel.h"

#include "storage/ItemFileFormat.h"
#include "storage/ProjectDataManager.h"

JUCE_IMPLEMENT_SINGLETON (PelkoProjectListModel)

namespace
{
// The project loaded on the device; 0 (the manager's starting value) while no manager exists.
int currentProjectId()
{
    // getInstanceWithoutCreating keeps painting or selecting a row from ever creating the manager.
    auto* manager = ProjectDataManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getCurrentProjectId() : 0;
}
} // namespace

PelkoProjectListModel::Rows PelkoProjectListModel::parseRows (const juce::MemoryBlock& block) const
{
    Rows parsed;
    if (block.isEmpty())
        return parsed;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The count byte is not included. For example, a block holding 1 + 2.5 entries gives 2 here.
    const auto entriesHeld = (block.getSize() - 1) / kEntrySize;
    // The count byte is capped by the whole entries present. A count of 5 in that block yields 2
    // rows.
    const auto count = juce::jmin (static_cast<size_t> (bytes[0]), entriesHeld);

    for (size_t i = 0; i < count; ++i)
    {
        const auto* entry = bytes + 1 + kEntrySize * i;
        ProjectRow row;
        row.index = entry[0];
        // The pattern count is 16-bit little-endian. For example, 0x2C 0x01 gives 300.
        row.patterns = entry[1] | (entry[2] << 8);
        // The name uses the file format's 33-byte field and begins at entry byte 3.
        row.name = ItemFileFormat::readNameField (entry + 3, ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
        parsed.push_back (std::move (row));
    }
    return parsed;
}

juce::String PelkoProjectListModel::cellText (const ProjectRow& row, int columnId) const
{
    switch (columnId)
    {
        case kIdColumn: return idText (row.index);
        case kNameColumn: return row.name;
        case kPatternsColumn: return juce::String (row.patterns);
        default: return {};
    }
}

juce::String PelkoProjectListModel::sortKey (const ProjectRow& row, int columnId) const
{
    // The ID column sorts on the bare number instead of idText's display form.
    return columnId == kIdColumn ? juce::String (row.index) : cellText (row, columnId);
}

juce::Colour PelkoProjectListModel::textColour (const ProjectRow& row) const
{
    return row.index == currentProjectId() ? ListPainting::faintColour() : ListPainting::normalTextColour();
}

juce::String PelkoProjectListModel::selectionMessageFor (const ProjectRow& row) const
{
    return row.index == currentProjectId() ? kInvalidRowsChange : kValidRowsChange;
}
