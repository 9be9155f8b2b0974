#pragma once
// A model row as the pages need it (ItemTable's ListItem). Any thread.
#include "ItemTable.h"
#include "storage/ChordsetRow.h"
#include "storage/ProjectRow.h"

inline ListItem toListItem (const ProjectRow& row) { return { row.index, row.name, row.patterns }; }
inline ListItem toListItem (const ChordsetRow& row) { return { row.index, row.name, -1 }; }
