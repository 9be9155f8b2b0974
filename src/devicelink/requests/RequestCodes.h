#pragma once
// What the request layer says about a request: its data type and result codes (the
// device's vocabulary) and how urgent its reservation is. Any thread.
#include "protocol/DataTypes.h"
#include "protocol/ResultCodes.h"

/** Priorities of reservations: a waiting request gives way only to a higher one. */
namespace requestpriority
{
constexpr int kInfo = 0;
constexpr int kPreview = 1; ///< the pattern page's own fetch: before a question, after anything the user asked for
constexpr int kEdit = 2;    ///< delete, rename, query and pattern requests
constexpr int kBlocks = 3;  ///< project and chord-set import and export
} // namespace requestpriority

/** What a request is for where one data type serves more than one purpose; it travels
    with the reservation and stays with the request while it is current. */
namespace requesttag
{
constexpr int kNone = 0;
constexpr int kPatternPreview = 1; ///< 0x31 for the pattern page's preview: quiet, see requestPatternPreview
} // namespace requesttag
