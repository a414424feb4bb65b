/*
 * Fits thermistor coefficients for 1/(T + K) in L = ln R. The three-coefficient form is c0 + c1·L
 * + c2·L³, and the four-coefficient form is a full cubic. CalcTemperature chooses an exact solve
 * through three points, a least squares cubic through OrthoPolyFit, or Minimise over a FitContext.
 * It then checks the coefficients and sums squared misses using ThermistorTemperature.
 * TemperatureTestText formats one such temperature or returns "Error".
 */
#include "calibration/TemperatureCal.h"

#include <cmath>
#include <vector>

#include "calibration/ExactSolve.h"
#include "calibration/FitContext.h"
#include "calibration/Minimiser.h"
#include "calibration/OrthoPolyFit.h"

namespace vx::cal {
namespace {

// A + B L + C L^3 = 1 / (T + K) through three points.
bool SolveThreePoints(const PointTable& p, double kelvin, Coefficients& out) {
    std::vector<std::vector<double>> a;
    std::vector<double> b;
    for (const CalPoint& point : p) {
        const double l = std::log(point.Raw);
        // The three-coefficient form has no L² term. The fourth slot is set to kNoValue below, so
        // it shows as an empty field.
        a.push_back({1, l, l * l * l});
        b.push_back(1 / (point.Ref + kelvin));
    }
    const auto solution = SolveLinearSystem(a, b);
    if (!solution)
        return false;
    out = {(*solution)[0], (*solution)[1], (*solution)[2], kNoValue};
    return true;
}

bool LeastSquaresCubic(const PointTable& p, double kelvin, Coefficients& out) {
    std::vector<double> l, y;
    for (const CalPoint& point : p) {
        l.push_back(std::log(point.Raw));
        y.push_back(1 / (point.Ref + kelvin));
    }
    // A degree-3 fit in L returns four coefficients, for powers 0 to 3, and all four are copied.
    const OrthoPolyResult fit = OrthoPolyFit(l, y, 3);
    if (!fit.Ok())
        return false;
    out = {fit.Coefficients[0], fit.Coefficients[1], fit.Coefficients[2], fit.Coefficients[3]};
    return true;
}

}  // namespace

std::string TemperatureResult::BHint() const {
    // A hint appears only for the minimiser with exit codes of 2 or more.
    if (Method == TemperatureMethod::Minimiser && ExitCode >= 2)
        return "iExit = " + std::to_string(ExitCode);
    return {};
}

TemperatureResult CalcTemperature(const PointTable& table, const TemperatureOptions& options) {
    TemperatureResult result;
    const PointTable valid = ValidPoints(table);
    result.ValidPoints = static_cast<int>(valid.size());
    const bool four = options.FourCoefficients;
    const double kelvin = options.Kelvin();
    // Up to the first three valid points are reported whether or not a fit follows.
    for (std::size_t i = 0; i < valid.size() && i < 3; ++i)
        result.ReportPoints.push_back(valid[i]);
    if (result.ValidPoints < options.MinimumPoints())
        return result;

    Coefficients c = result.Values;
    // Exactly three points with three coefficients always take the exact solve, even when the
    // options ask for least squares.
    if (!four && result.ValidPoints == 3) {
        if (SolveThreePoints(valid, kelvin, c))
            result.Method = TemperatureMethod::ThreePointSolve;
    } else if (options.UsesLsqfit()) {
        // Least squares needs strictly more points than the minimum, so with exactly the minimum
        // Method stays None.
        if (result.ValidPoints > options.MinimumPoints() && LeastSquaresCubic(valid, kelvin, c))
            result.Method = TemperatureMethod::LeastSquares;
    } else {
        FitContext ctx;
        ctx.Model = four ? kThermistor4 : kThermistor3;
        ctx.Kelvin = kelvin;
        ctx.PositiveOnly = false;  // bath temperatures below 0 degC count too
        for (const CalPoint& p : valid) {
            ctx.X.push_back(p.Raw);
            ctx.Y.push_back(p.Ref);
        }
        // The minimiser always starts from kThermistorStart, not from earlier values.
        c = kThermistorStart;
        const MinimiseResult run =
            Minimise(ctx, c, ctx.PointCount(), AdjustedCoefficients(ctx.Model));
        // The minimiser branch always sets Method, so the finiteness check below is what rejects a
        // failed run.
        result.Method = TemperatureMethod::Minimiser;
        result.Evaluations = run.Evaluations;
        result.ExitCode = run.ExitCode;
        if (!four)
            c[3] = kNoValue;
    }
    if (result.Method == TemperatureMethod::None)
        return result;
    // Only the coefficients the chosen form uses are checked. A failure leaves result.Values as it
    // was.
    for (int i = 0; i < (four ? 4 : 3); ++i)
        if (!std::isfinite(c[i]))
            return result;  // an arithmetic failure: no coefficients
    result.Values = c;
    for (const CalPoint& p : valid) {
        const double t = ThermistorTemperature(c, four, kelvin, p.Raw);
        // A point whose temperature cannot be computed adds 0 to Ssq.
        const double miss = std::isfinite(t) ? p.Ref - t : 0;
        result.Ssq += miss * miss;
    }
    return result;
}

double ThermistorTemperature(const Coefficients& c, bool four, double kelvin, double r) {
    // This test also rejects NaN, and it guards the logarithm against zero and negative
    // resistance.
    if (!(r > 0))
        return kNaN;
    for (int i = 0; i < (four ? 4 : 3); ++i)
        if (c[i] == kNoValue || !std::isfinite(c[i]))
            return kNaN;
    const double l = std::log(r);
    const double denominator = four ? c[0] + c[1] * l + c[2] * l * l + c[3] * l * l * l
                                    : c[0] + c[1] * l + c[2] * l * l * l;
    // A zero denominator makes t infinite, which is then returned as NaN.
    const double t = 1 / denominator - kelvin;
    return std::isfinite(t) ? t : kNaN;
}

std::string TemperatureTestText(const Coefficients& c, bool four, double kelvin, double r) {
    const double t = ThermistorTemperature(c, four, kelvin, r);
    // A temperature at or below -999 also reads as "Error". Otherwise it is written with 10
    // decimals.
    if (!std::isfinite(t) || t <= kNoValue)
        return "Error";
    return FixedText(t, 10);
}

}  // namespace vx::cal
