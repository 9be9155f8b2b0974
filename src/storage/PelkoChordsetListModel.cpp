#include "PelkoChordsetListModel.h"

#include "storage/ItemFileFormat.h"

JUCE_IMPLEMENT_SINGLETON (PelkoChordsetListModel)

PelkoChordsetListModel::Rows PelkoChordsetListModel::parseRows (const juce::MemoryBlock& block) const
{
    Rows parsed;
    if (block.isEmpty())
        return parsed;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto entriesHeld = (block.getSize() - 1) / kEntrySize;
    const auto count = juce::jmin (static_cast<size_t> (bytes[0]), entriesHeld);

    for (size_t i = 0; i < count; ++i)
    {
        const auto* entry = bytes + 1 + kEntrySize * i;
        ChordsetRow row;
        row.index = entry[0];
        row.name = ItemFileFormat::readNameField (entry + 1, kNameFieldSize, kNameFieldSize);
        parsed.push_back (std::move (row));
    }
    return parsed;
}

juce::String PelkoChordsetListModel::cellText (const ChordsetRow& row, int columnId) const
{
    switch (columnId)
    {
        case kIdColumn: return idText (row.index);
        case kNameColumn: return row.name;
        default: return {};
    }
}

juce::String PelkoChordsetListModel::sortKey (const ChordsetRow& row, int columnId) const
{
    return columnId == kIdColumn ? juce::String (row.index) : cellText (row, columnId);
}
