// What "Write" gives the instrument's coefficient menu: the two-character
// codes to change, their values as coefficient texts in the same order, and
// the codes that end the list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <optional>

#include "calibration/ConductivityCal.h"

namespace vx::cal {

struct CoefficientWrite {
    std::vector<std::pair<std::string, std::string>> Values;  // code, coefficient text
    std::vector<std::string> EndCodes;
};

// "A1", "B1", "C1" (and "D1" with four coefficients) with A, B, C (D); end
// codes "AT", "AF", "OS". Nothing while a coefficient in use has no value.
std::optional<CoefficientWrite> TemperatureWrite(const Coefficients& c, bool fourCoefficients);

// "A3", "B3", "C3", "D3" with the instrument values of the formula; end
// codes "AT", "AF", "OS". Nothing while a coefficient in use has no value.
std::optional<CoefficientWrite> ConductivityWrite(CondFormula formula, const Coefficients& c);

}  // namespace vx::cal
