// Error recovery after a download that reported read errors:
// placeholder records for missing measurement numbers, then every invalid
// value filled from its neighbours, each repair listed in the error list.
#pragma once

#include <string>
#include <vector>

#include "data/Session.h"

namespace vx {

// Caption of the error-list dialog (ErrorListDialog).
inline constexpr const char* kErrorListCaption = "Error list";

// A value below this counts as invalid in error recovery.
inline constexpr double kInvalidBelow = -100.0;

// "Fill gaps": makes the store's measurement numbers consecutive from the
// first record's number on. A record whose number is below the one expected
// at its position is renumbered to it; a missing number gets a placeholder
// record (the five values -999, Interval 0, the previous record's date and
// time, or 1990-01-01 00:00:00 with Interval 5 at position 0) with the
// previous record's oxygen, optional values and position. Works in memory;
// stops when the store is full (kMaxRecords), dropping what would follow.
// The series lines keep pointing at their first records (RecordPos and
// StartMeasNo follow them); lines whose first record was dropped are removed.
// Returns the new record count.
int FillGaps(Session& s);

// "Recover values": replaces every invalid value of a channel the file
// records by interpolation from its neighbours (sound velocity is computed
// anew instead) and returns one line per repair, e.g.
// "Recovering salinity in measurement nr. 5".
std::vector<std::string> RecoverValues(Session& s);

// FillGaps, then RecoverValues: what the download runs before it saves.
std::vector<std::string> PrepareErrorList(Session& s);

}  // namespace vx
