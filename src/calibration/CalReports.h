// The printed reports of the temperature and conductivity pages, as lines:
// the heading block (printed at the first print after the dialog opens)
// and one line per test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calibration/CalPoints.h"
#include "calibration/FitModels.h"

namespace vx::cal {

// The three report points (fewer print empty), A, B, C and, with four
// coefficients, D.
std::vector<std::string> TemperatureReportHeading(std::string_view instrument,
                                                  const PointTable& reportPoints,
                                                  bool fourCoefficients, const Coefficients& c);
// "R = " + the test R as typed + "  T = " + the test pad text.
std::string TemperatureReportTest(std::string_view rText, std::string_view tText);

// The first four valid points (fewer when there are fewer) and G, H, I, J
// (A3..D3).
std::vector<std::string> ConductivityReportHeading(std::string_view instrument,
                                                   const PointTable& table, const Coefficients& c);
std::string ConductivityReportTest(double n, double c);

}  // namespace vx::cal
