#pragma once
// What the request layer says about a request: its data type and result codes (the
// device's vocabulary) and how urgent its reservation is. Any thread.
#include "protocol/DataTypes.h"
#include "protocol/ResultCodes.h"

/** Priorities of reservations: a waiting request gives way only to a higher one. */
namespace requestpriority
{
constexpr int kInfo = 0;
constexpr int kEdit = 1;   ///< delete, rename, query and pattern requests
constexpr int kBlocks = 2; ///< project and chord-set import and export
} // namespace requestpriority
