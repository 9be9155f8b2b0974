// The two device row stores: what a list entry becomes in each.
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"

JUCE_IMPLEMENT_SINGLETON (DeviceProjectRows)
JUCE_IMPLEMENT_SINGLETON (DeviceChordsetRows)

ProjectRow DeviceProjectRows::rowFromEntry (const devicelist::Entry& entry) const
{
    ProjectRow row;
    row.index = entry.number;
    row.patterns = entry.patternBlocks;
    row.name = entry.name;
    return row;
}

ChordsetRow DeviceChordsetRows::rowFromEntry (const devicelist::Entry& entry) const
{
    ChordsetRow row;
    row.index = entry.number;
    row.name = entry.name;
    return row;
}
