/*
 * Gives each of the two item kinds its fixed rules, built once as function-local statics, so every
 * call for a kind returns the same object.
 */
#include "TransferItem.h"

#include "protocol/DataTypes.h"
#include "protocol/ItemNameRules.h"

const TransferItemRules& TransferItemRules::of (TransferItem item) noexcept
{
    static const TransferItemRules project { TransferItem::project, "project", "Project", "project",
                                             itemname::kMaxProjectNameLength, kMaxProjectId, datatype::kGetProjectInfo, ".prj" };
    static const TransferItemRules chordset { TransferItem::chordset, "chordSet", "Chordset", "chord set",
                                              itemname::kMaxChordsetNameLength, kMaxChordsetId, datatype::kGetChordsetInfo, ".chs" };
    // Any value other than project yields the chord set rules.
    return item == TransferItem::project ? project : chordset;
}
