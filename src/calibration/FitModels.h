// The model functions of the fits: up to four coefficients p0..p3 and a
// model type 1..7 that chooses the formula.
#pragma once

#include <array>

namespace vx::cal {

inline constexpr int kMaxCoefficients = 4;
using Coefficients = std::array<double, kMaxCoefficients>;

// Kelvin offsets of the thermistor models: the one in force, and the one of
// the "Old Kelvin constant" option.
inline constexpr double kKelvin = 273.15;
inline constexpr double kOldKelvin = 273.16;

enum ModelType : int {
    kSkewedNormal = 1,  // phi * (1 - p1^1.5 * (p2/2) * (z - z^3/3))
    kNormal = 2,        // phi = exp(-(x-p0)^2 / (2 p1^2)) / (p1 * 2.5066)
    kLinear = 3,        // p0 + p1 x
    kReciprocal = 4,    // 1 / (p0 + p1 x^2 sqrt(x) + p2 / x)
    kQuadratic = 5,     // p0 + p1 x + p2 x^2 (fitted by PolyFit, not minimised)
    kThermistor3 = 6,   // 1 / (p0 + p1 L + p2 L^3) - K, L = ln x
    kThermistor4 = 7,   // 1 / (p0 + p1 L + p2 L^2 + p3 L^3) - K
};

// Value the thermistor models give when they cannot be evaluated (x <= 0).
inline constexpr double kThermistorFailure = -99.0;

// m(x) for `model`. Never raises: a thermistor model that cannot be
// evaluated gives -99, any other failure (and a type outside 1..7) gives 0.
double ModelValue(int model, const Coefficients& p, double x, double kelvin = kKelvin);

// The number of coefficients the minimiser adjusts for `model`: 3 for types
// 1, 4 and 6, 2 for 2 and 3, 4 for 7, 0 for 5 and unknown types.
int AdjustedCoefficients(int model);

}  // namespace vx::cal
