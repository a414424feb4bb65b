// The thermistor calibration: T(R) = 1 / (A + B L + C L^3) - K, or with four
// coefficients 1 / (A + B L + C L^2 + D L^3) - K, L = ln R, fitted to the
// valid points of the temperature table.
#pragma once

#include <array>
#include <string>

#include "calibration/CalPoints.h"
#include "calibration/FitModels.h"
#include "calibration/NumberText.h"

namespace vx::cal {

// Start values of the minimiser.
inline constexpr Coefficients kThermistorStart = {1.338e-3, 2.9056e-4, 8.31e-8, 1e-8};

struct TemperatureOptions {
    bool FourCoefficients = false;  // "4 coefficients"
    bool OldKelvin = false;         // "Old Kelvin constant": K = 273.16
    bool Lsqfit = false;            // "LSQFIT": counts only with four coefficients

    double Kelvin() const { return OldKelvin ? kOldKelvin : kKelvin; }
    int MinimumPoints() const { return FourCoefficients ? 4 : 3; }
    bool UsesLsqfit() const { return FourCoefficients && Lsqfit; }
};

enum class TemperatureMethod {
    None,             // too few valid points, or LSQFIT with exactly four
    ThreePointSolve,  // three coefficients through exactly three points
    Minimiser,        // the variable-metric minimiser from the start values
    LeastSquares,     // LSQFIT: 1 / (T + K) as a cubic in L
};

struct TemperatureResult {
    // A, B, C, D; -999 for no value (D always -999 with three coefficients).
    Coefficients Values = {kNoValue, kNoValue, kNoValue, kNoValue};
    TemperatureMethod Method = TemperatureMethod::None;
    int ValidPoints = 0;
    int Evaluations = 0;  // minimiser only
    int ExitCode = 0;     // minimiser only
    // Sum of squared temperature misfits over the valid points (graph title).
    double Ssq = 0;
    // The three points a three-point solve used (for the printed report).
    PointTable ReportPoints;

    bool HasCoefficients() const { return Values[0] != kNoValue; }
    // The hint the B field shows after a minimiser run that did not
    // converge: "iExit = " + code; empty otherwise.
    std::string BHint() const;
};

// "Calc" on the temperature page.
TemperatureResult CalcTemperature(const PointTable& table, const TemperatureOptions& options);

// T(R) with the coefficients (the four-coefficient form when `four`): NaN
// when R is not above 0, a coefficient in use has no value, or the formula
// fails.
double ThermistorTemperature(const Coefficients& c, bool four, double kelvin, double r);

// The temperature test pad: T(R) fixed with 10 decimals, or "Error".
std::string TemperatureTestText(const Coefficients& c, bool four, double kelvin, double r);

}  // namespace vx::cal
