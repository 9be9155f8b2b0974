/*
 * Builds the chord-set page by handing TransferPage a TransferKind that names the chord-set tab
 * and its capacity label. The kind also carries the factories for the page's device list, computer
 * list and look-and-feels.
 */
#include "ChordsetView.h"

#include "ListLookAndFeels.h"
#include "PcChordsetListComponent.h"
#include "PelkoChordsetListComponent.h"
#include "TransferPageLookAndFeel.h"

namespace
{
TransferKind chordsetKind()
{
    // Positional initialisation: the order must follow TransferKind's members; the last lambda
    // empties the device chord-set model.
    return { ChordsetView::kViewId, ChordsetView::kTabIndex, TransferItem::chordset,
             { "Remaining chordSet capacity: " },
             true, // nobody else shows the chord-set requests' link errors
             [] { return std::make_unique<PelkoChordsetListComponent>(); },
             [] { return std::make_unique<PcChordsetListComponent>(); },
             [] { return std::make_unique<ChordsetViewLookAndFeel>(); },
             [] { return std::make_unique<PelkoChordsetListLookAndFeel>(); },
             [] { return std::make_unique<PcChordsetListLookAndFeel>(); },
             [] { PelkoChordsetListModel::getInstance()->clear(); } };
}
} // namespace

ChordsetView::ChordsetView() : TransferPage (chordsetKind()) {}

ChordsetView::~ChordsetView() = default;
