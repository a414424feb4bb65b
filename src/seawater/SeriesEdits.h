// What the series editors show and store: positions as whole degrees,
// decimal minutes and hemisphere, the air pressure in mm Hg or mbar, the
// end of a series, and the save of the series lines.
#pragma once

#include <optional>
#include <string>

#include "data/DateTime.h"
#include "data/FileSet.h"
#include "data/Session.h"

namespace vx {

// mm Hg per millibar of air pressure.
inline constexpr double kAirMmHgPerMbar = 0.7500616;

struct PositionCells {
    std::string Degrees, Minutes, Hemisphere;
};

// Whole degrees, minutes with 4 decimals ("N"/"S", "E"/"W" by sign); minutes
// that would read 60.0000 carry into the degrees. Empty cells for an
// undefined position (-998 or less).
PositionCells ShowPosition(double value, bool latitude);

// Degrees + minutes / 60, negative with the hemisphere "S"/"s" (latitude)
// or "W"/"w" (longitude).
double PositionOf(double degrees, double minutes, const std::string& hemisphere, bool latitude);

// The stored mm Hg as shown: mbar with 2 decimals or mm Hg with 1.
std::string AirPressureText(double mmHg, bool mbar);
// A value typed in the shown unit, in mm Hg.
double AirPressureStored(double typed, bool mbar);

// Fixed notation, "." as separator.
std::string Fixed(double value, int decimals);

struct SeriesEnd {
    int MeasNo = 0;
    TDateTime Time = 0;
};
// Series k's last measurement number (the next series' first - 1, for the
// last series first + count - 1) and its time (start + (last - first)
// intervals).
SeriesEnd EndOfSeries(const MeasStore& st, int k);

// Writes the series lines of the open set, the old file kept as backup.
FileResult SaveSeriesLines(Session& s);

}  // namespace vx
