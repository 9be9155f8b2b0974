/*
 * Supplies the cell text for the device-side chord-set list, with the slot index zero-padded to
 * three digits.
 */
#include "PelkoChordsetListModel.h"

JUCE_IMPLEMENT_SINGLETON (PelkoChordsetListModel)

juce::String PelkoChordsetListModel::cellText (const ChordsetRow& row, int columnId) const
{
    switch (columnId)
    {
        case kIdColumn: return idText (row.index);
        case kNameColumn: return row.name;
        default: return {};
    }
}
