// TEOS-10 quantities of the open file's measurements, for the lists, tables,
// graphs and exports that show them beside the EOS-80 ones: Absolute
// Salinity, Conservative Temperature, sigma0 and N2. SA needs a place: the
// measurement's own position, else its series' start (or end) position;
// without one SA = SR, and whatever shows SA says kNoPositionNote.
#pragma once

#include <optional>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "seawater/StandardTables.h"

namespace vx {

inline constexpr const char* kNoPositionNote = "SA = SR (no position)";

// Headings of the TEOS-10 columns.
inline constexpr const char* kAbsoluteSalinityHeading = "SA (g/kg)";
inline constexpr const char* kConservativeTemperatureHeading = "CT (°C)";
inline constexpr const char* kSigma0Heading = "σ0 (kg/m³)";
// Windows-1252 has no sigma: the text exports spell it out.
inline constexpr const char* kSigma0TextHeading = "sigma0 (kg/m³)";
inline constexpr const char* kBuoyancyHeading = "N² (1/s²)";

struct Place {
    double Lat = 0;  // degrees north
    double Lon = 0;  // degrees east
};

// The place of measurement i of series `series` (0 or less: none known).
std::optional<Place> MeasurementPlace(const Session& s, int i, int series);
// Whether a series has a start or end position of its own.
std::optional<Place> SeriesPlace(const Session& s, int series);

struct Teos10Values {
    double SA = kMissing, CT = kMissing, Sigma0 = kMissing;
    bool FromPosition = false;  // SA took the place; else SA = SR
};

// SA, CT and sigma0 from practical salinity SP, in-situ temperature t and
// pressure p (kMissing where an input is missing).
Teos10Values Teos10Of(double SP, double t, double p, const std::optional<Place>& place);

// The same for stored measurement i of series `series`, with the salinity
// the equations use (the series' reference salinity in a file without
// salinity and conductivity).
Teos10Values MeasurementTeos10(const Session& s, int i, int series);

// N2 (1/s2) between measurement i and i + 1 of the same series, at their
// middle pressure; kMissing at the series' end, where the pressures are
// equal or where an input is missing. Without a place, gravity is that of
// kDefaultLatitude (standard gravity).
double MeasurementBuoyancy(const Session& s, int i, int series);

// The place the tables of the selection take: the own position of its
// first measurement, else the selected series' position.
std::optional<Place> SelectionPlace(const Session& s);

// SA, CT and sigma0 of a row of a standard depth table (its salinity as
// the equations use it, its temperature and pressure), and N2 between it
// and the `next` row at their middle pressure (kMissing without a next row
// with data, at equal pressures or where an input is missing).
struct Teos10RowValues {
    Teos10Values Values;
    double N2 = kMissing;
};
Teos10RowValues TableRowTeos10(const Session& s, const StdDepthRow& row, const StdDepthRow* next,
                               const std::optional<Place>& place);

// The TEOS-10 columns of a file with temperature whose density can be
// computed: SA, CT, sigma0 and N2 (to the next measurement of the series).
// When the series `series` (or, with none chosen, any series) has no
// position, the SA heading says "SA = SR (no position)".
std::vector<Column> Teos10Columns(const Session& s, int series);

}  // namespace vx
