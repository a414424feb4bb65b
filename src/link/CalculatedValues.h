// "Display calculated values": the values derived from an instrument's data
// line as the terminal shows it ("N0012 T 10.000 P 100.00 S 35.00 OX 95.0"),
// with the air pressure, salinity and chart datum of the "Calc values" page
// of the communication settings. Pure functions of the text and settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "equations/Equations.h"

namespace vx {

struct CalcValueSettings {
    double AirPressureMmHg = 760.0;  // for the oxygen concentration
    double Salinity = 35.0;          // for lines with neither salinity nor conductivity
    double ChartDatum = 0.0;         // dbar, added to the pressure before the depth
    DensityFormula Density = DensityFormula::InSitu;
    OxygenUnit Oxygen = OxygenUnit::MgPerL;
};

// For a data line (an "N" field with a number first): the density ("Sigma T"
// or "Density", 3 decimals) of salinity and temperature (and pressure), the
// oxygen concentration of an "OX" saturation in the oxygen unit (2
// decimals) and the UNESCO 1983 depth of the pressure plus the chart datum
// at the default latitude (2 decimals), as far as the line gives their
// inputs. The salinity is the line's, or from its conductivity, or the
// settings'. Nothing for other lines and for a data line that gives none.
//   "Density 27.321  Ox 8.48 mg/l  Depth 100.78 m"
std::optional<std::string> CalculatedValues(std::string_view line, const CalcValueSettings& s);

// The air pressure (mm Hg) that an instrument's header line gives with
// "AP" in millibar ("SCTDOXOT 1234 AP 1010.58 INTEGRATION NO").
std::optional<double> HeaderAirPressure(std::string_view line);

}  // namespace vx
