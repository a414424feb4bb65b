// Operations on the open file's records and series lines.
#pragma once

#include "Session.h"

namespace vx {

// Creates the series lines from the series-start records when none are
// loaded (at most 1000) and writes them to the series-line file.
void BuildRefLines(Session& s);
// Gives every record the time of its series start plus its offset in
// measurements times the series interval (after a download or conversion).
void StampRecordTimes(Session& s);
// The same from the start times held in the series lines (after editing them).
void RetimeRecords(Session& s);
// Marks every channel the file header does not claim as missing in all
// records: salinity, conductivity, temperature, sound velocity and the
// optional channels. What a file holds there is no measurement (older
// versions and other writers leave made-up or stale values behind), so no
// view, export or sentence may take it for one. Pressure stays: it is the
// air pressure of an air-pressure instrument and every depth comes from it.
void ClearUnrecordedChannels(Session& s);
// Fills in whichever of salinity and conductivity the file does not record;
// missing where the other one, the temperature or the pressure is missing.
void CompleteSalCond(Session& s);
// Forgets the open file.
void CloseFile(Session& s);

inline constexpr const char* kInvalidDateMessage =
    "Invalid date found. Starting time set to present time.";

}  // namespace vx
