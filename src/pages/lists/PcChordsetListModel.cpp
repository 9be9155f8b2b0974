/*
 * Supplies the cell text for the computer-side chord-set list: the name or the creation time, by
 * column.
 */
#include "PcChordsetListModel.h"

JUCE_IMPLEMENT_SINGLETON (PcChordsetListModel)

juce::String PcChordsetListModel::cellText (const ChordsetRow& row, int columnId) const
{
    switch (columnId)
    {
        case kNameColumn: return row.name;
        case kCreationTimeColumn: return row.creationTime;
        default: return {};
    }
}
