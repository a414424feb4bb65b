// The water-level file ".TD1" for tide processing: the down-cast part of the
// selection, one line per measurement with its time, the station position
// and the level, behind a short commented header. The position and a
// density text come from the "Enter header info" dialog.
#pragma once

#include <functional>
#include <string>

#include "export/ExportCommands.h"

namespace vx {

inline constexpr const char* kTideNoFile =
    "Only valid for instruments with Salinity,\rTemperature and Sound Velocity measurements "
    "included.";
inline constexpr const char* kTideBadLatitude = "Invalid data in latitude.";
inline constexpr const char* kTideBadLongitude = "Invalid data in longitude.";
inline constexpr const char* kTideFilter = "Tide data (*.TD1)|*.TD1|All files(*.*)|*.*";
inline constexpr const char* kTideTitle = "Export data to tide file";

// The fields of the header dialog, as texts.
struct TideHeader {
    std::string LatDeg = "0", LatMin = "0", LatSec = "0.0";
    std::string LonDeg = "0", LonMin = "0", LonSec = "0.0";
    std::string Density;
};

// The dialog's preset: the current series' start position as degrees
// ("-" in front for south and west, also within a degree of zero), minutes
// and seconds with one decimal, rounded as a whole so that it reads back
// as the same position; "0", "0", "0.0" without a position.
TideHeader TidePreset(const Session& s);

enum class TideField { None, LatDeg, LatMin, LatSec, LonDeg, LonMin, LonSec };
struct TideCheck {
    TideField Field = TideField::None;  // the field in error, None when valid
    std::string Message;
};
// OK's checks, in order; valid seconds are rewritten with one decimal.
TideCheck CheckTideHeader(TideHeader& h);

// "ddd:mm:ss.s" as the file writes a position: each field padded with
// zeros on the left to 3, 2 and 4 characters, a "-" moved to the front.
std::string TidePositionText(const std::string& deg, const std::string& min,
                             const std::string& sec);

// The bytes of the file `outputPath` for the selection of `s`.
std::string TideText(Session& s, const std::string& outputPath, const TideHeader& h);

// The menu command: save dialog, overwrite question, the header dialog
// (`askHeader` shows it and returns false for Cancel) and the file.
CommandResult ExportTideCommand(Session& s, const std::function<bool(TideHeader&)>& askHeader);

}  // namespace vx
