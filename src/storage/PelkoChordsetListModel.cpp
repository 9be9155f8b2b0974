/*
 * Builds a row from each 17-byte chord-set entry and gives the text of its two columns.
 */
#include "PelkoChordsetListModel.h"

#include "storage/ItemFileFormat.h"

JUCE_IMPLEMENT_SINGLETON (PelkoChordsetListModel)

ChordsetRow PelkoChordsetListModel::rowFromEntry (const juce::uint8* entry) const
{
    ChordsetRow row;
    row.index = entry[0];
    // The name starts at byte 1. Because the character limit equals the field's 16 bytes, a
    // full-length name needs no zero terminator.
    row.name = ItemFileFormat::readNameField (entry + 1, kNameFieldSize, kNameFieldSize);
    return row;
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
