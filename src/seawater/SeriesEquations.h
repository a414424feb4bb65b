// The equations applied to the open file: they take the current series'
// latitude, salinity, chart datum and air pressure, and the settings of the
// session (density formula, depth type, oxygen unit).
#pragma once

#include <string>

#include "data/Session.h"
#include "equations/Equations.h"

namespace vx {

DensityFormula DensityFormulaOf(const Session& s);
OxygenUnit OxygenUnitOf(const Session& s);

// The current series' line, or nullptr when the lines are not loaded or the
// current series lies outside them.
const RefLine* CurrentSeriesLine(const Session& s);

// The salinity the equations use for a record: its own when the file has
// salinity or conductivity, else the current series' reference salinity (35
// without series or when that is below -900).
double SalinityForEquations(const Session& s, double recordSalinity);

// Whether an input of the density is missing (not above -900): the
// temperature, the pressure for in-situ density or, in a file that records
// salinity or conductivity, the salinity. (A value that is no number is not
// a missing mark; the equations fail on it as they do on an overflow.)
bool DensityInputMissing(const Session& s, double S, double T, double P);
// DensityAnomaly with the file's salinity, or for files without salinity
// and conductivity the series' reference salinity (35 without series);
// kMissing when an input is missing.
double MeasurementDensity(const Session& s, double S, double T, double P);
// Gravity at the current series' start latitude, else its end latitude,
// else the default latitude.
double SeriesGravity(const Session& s, double P);
// Depth or pressure by the depth type, for the current series. kMissing
// without a pressure, and for the depth types that go through the density
// when that cannot be computed.
double DepthOrPressure(Session& s, double S, double T, double P);
// Depth of stored measurement i (from the profile array for depth type 3).
double MeasurementDepth(Session& s, int i);
// Fills the profile depth array when the depth type is 3 (clears it otherwise).
void RecomputeProfileDepths(Session& s);

// Solubility in the session's oxygen unit at the current series' air pressure.
double SeriesOxygenSolubility(const Session& s, double S, double T, double P);
// Oxygen concentration in the session's unit of a saturation (%) at S, T
// and P under an air pressure in mm Hg; salinity 34.5 stands in for files
// without S and C. kMissing when the saturation, the temperature, the
// salinity of a file that records it or (for µmol/kg) the pressure is.
double OxygenConcentrationAt(const Session& s, double saturationPercent, double S, double T,
                             double P, double airPressureMmHg);
// Oxygen concentration of measurement i from its saturation (%), at the
// current series' air pressure.
double OxygenConcentration(const Session& s, int i);
// The same for a saturation value of an optional oxygen channel.
double OxygenConcentrationOf(const Session& s, int i, double saturationPercent);

struct DepthColumn {
    std::string Heading;    // "Press", "Depth(u)", "Depth(d)", "Depth(dp)", "Depth"
    std::string Unit;       // "db" or "m"
    std::string AxisTitle;  // "Decibars" or "Meters"
};
DepthColumn DepthColumnFor(int depthType);

inline constexpr const char* kDepthErrorMessage = "Error in Depth(s,c,t,p)";

}  // namespace vx
