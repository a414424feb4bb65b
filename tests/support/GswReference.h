// TEOS-10 values from python3-gsw itself (tests/seawater/gsw_reference.py),
// as the expectations of the tests of what shows them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vx::test {

// One line per measurement: "series SP t p lon lat" (lon and lat nan: no
// position, SA = SR). Gives SA, CT, sigma0 and N2 (to the next measurement
// of the same series; nan at a series' end) of each, from gsw.
std::vector<std::array<double, 4>> GswColumns(const std::string& rows);

// gsw.sigma0 of each (SA, CT).
std::vector<double> GswSigma0(const std::vector<std::array<double, 2>>& points);

}  // namespace vx::test
