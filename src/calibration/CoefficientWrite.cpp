/*
 * Turns fitted coefficients into the code and text pairs that Write sends to the instrument, or
 * nothing when a coefficient in use lacks a value.
 */
#include "calibration/CoefficientWrite.h"

#include <cmath>

namespace vx::cal {
namespace {

bool Usable(const Coefficients& c, int count) {
    // Only the first count coefficients are checked; unused ones may hold anything.
    for (int i = 0; i < count; ++i)
        if (c[i] == kNoValue || !std::isfinite(c[i]))
            return false;
    return true;
}

const std::vector<std::string> kEndCodes = {"AT", "AF", "OS"};

}  // namespace

std::optional<CoefficientWrite> TemperatureWrite(const Coefficients& c, bool fourCoefficients) {
    const int count = fourCoefficients ? 4 : 3;
    if (!Usable(c, count))
        return std::nullopt;
    CoefficientWrite w;
    const char* codes[] = {"A1", "B1", "C1", "D1"};
    for (int i = 0; i < count; ++i)
        w.Values.emplace_back(codes[i], CoefficientText(c[i]));
    w.EndCodes = kEndCodes;
    return w;
}

std::optional<CoefficientWrite> ConductivityWrite(CondFormula formula, const Coefficients& c) {
    if (!Usable(c, InfoOf(formula).CoefficientCount))
        return std::nullopt;
    // All four codes are written, from the formula's instrument values rather than the fitted
    // ones, even when the formula uses fewer.
    const Coefficients values = InstrumentValues(formula, c);
    CoefficientWrite w;
    const char* codes[] = {"A3", "B3", "C3", "D3"};
    for (int i = 0; i < 4; ++i)
        w.Values.emplace_back(codes[i], CoefficientText(values[i]));
    w.EndCodes = kEndCodes;
    return w;
}

}  // namespace vx::cal
