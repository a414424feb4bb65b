/*
 * Fits one of four conductivity formulas to the valid points of a table and evaluates the fitted
 * formula. CalcConductivity chooses the method from the formula and the point count. The
 * reciprocal formula goes to the minimiser, starting from given values or from a linearised start.
 * A cubic or quadratic with exactly its minimum of points goes through them by an exact solve, and
 * every other case is an orthogonal-polynomial least-squares fit. ConductivityValue evaluates a
 * formula for the misfit sum and the test pad, and InstrumentValues keeps only the coefficients
 * the formula uses.
 */
#include "calibration/ConductivityCal.h"

#include <array>
#include <cmath>
#include <vector>

#include "calibration/ExactSolve.h"
#include "calibration/FitContext.h"
#include "calibration/Minimiser.h"
#include "calibration/OrthoPolyFit.h"

namespace vx::cal {
namespace {

// Indexed by the CondFormula value, so the order of entries must match the enum: cubic 0,
// quadratic 1, reciprocal 2, linear 3. The last two numbers are the minimum of valid points and
// the count of coefficients in use.
constexpr std::array<CondFormulaInfo, 4> kFormulas = {{
    {"a+bx+cx^2+dx^3", "3p formula", "3p", 4, 4},
    {"a+bx+cx^2", "2p formula", "2p", 3, 3},
    {"1/(a+bx^2.5+c/x)", "TRYX 1/x formula", "TRYX1", 4, 3},
    {"a+bx", "Linear formula", "L", 3, 2},
}};

// Only a, b and c are checked, since d plays no part in the reciprocal formula. The default start
// {0, 0, 0, 0} fails the all-zero test and so falls back to ReciprocalStart.
bool UsableStart(const Coefficients& s) {
    bool anyNonZero = false;
    for (int i = 0; i < 3; ++i) {
        if (s[i] == kNoValue || !std::isfinite(s[i]))
            return false;
        anyNonZero = anyNonZero || s[i] != 0;
    }
    return anyNonZero;
}

}  // namespace

const CondFormulaInfo& InfoOf(CondFormula f) {
    return kFormulas[static_cast<std::size_t>(f)];
}

std::optional<CondFormula> FormulaFromIndex(int index) {
    // Anything outside 0..3 is rejected, so the cast below always names an enumerator.
    if (index < 0 || index > 3)
        return std::nullopt;
    return static_cast<CondFormula>(index);
}

std::optional<Coefficients> ReciprocalStart(const PointTable& table) {
    const PointTable valid = ValidPoints(table);
    if (valid.size() < 3)
        return std::nullopt;
    // Normal equations of 1/C on (1, N^2.5, 1/N), solved with refinement.
    std::vector<std::vector<double>> m(3, std::vector<double>(3, 0.0));
    std::vector<double> v(3, 0.0);
    for (const CalPoint& p : valid) {
        // Each point adds 1/Ref to the right-hand side, so a zero reference conductivity makes the
        // whole start unavailable.
        if (p.Ref == 0)
            return std::nullopt;
        const double row[3] = {1, p.Raw * p.Raw * std::sqrt(p.Raw), 1 / p.Raw};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            v[r] += row[r] / p.Ref;
        }
    }
    // Row scaling keeps the equilibrated solve meaningful for these sizes.
    for (int r = 0; r < 3; ++r) {
        // Each row and its right-hand side are divided by the square root of the row's diagonal.
        // The N^2.5 row can be many orders larger than the 1/N row, and this brings them to
        // comparable size before the column equilibration inside SolveLinearSystem.
        const double s = 1 / std::sqrt(m[r][r]);
        for (int c = 0; c < 3; ++c)
            m[r][c] *= s;
        v[r] *= s;
    }
    const auto x = SolveLinearSystem(m, v);
    if (!x)
        return std::nullopt;
    // d is 0 because the reciprocal formula uses three coefficients.
    return Coefficients{(*x)[0], (*x)[1], (*x)[2], 0};
}

ConductivityResult CalcConductivity(const PointTable& table, CondFormula formula,
                                    const Coefficients& start) {
    ConductivityResult result;
    const CondFormulaInfo& info = InfoOf(formula);
    const PointTable valid = ValidPoints(table);
    result.ValidPoints = static_cast<int>(valid.size());
    // With too few points, Values stays at -999 and Method at None, which HasCoefficients reports
    // as no result.
    if (result.ValidPoints < info.MinimumPoints)
        return result;
    std::vector<double> n, c;
    for (const CalPoint& p : valid) {
        n.push_back(p.Raw);
        c.push_back(p.Ref);
    }
    Coefficients values = {0, 0, 0, 0};
    if (formula == CondFormula::Reciprocal) {
        Coefficients p = start;
        if (!UsableStart(p)) {
            // The fallback is given the whole table; ReciprocalStart filters it to the valid
            // points itself.
            const auto fallback = ReciprocalStart(table);
            if (!fallback)
                return result;
            p = *fallback;
        }
        FitContext ctx;
        ctx.Model = kReciprocal;
        ctx.X = n;
        ctx.Y = c;
        const MinimiseResult run = Minimise(ctx, p, ctx.PointCount(), 3);
        result.Method = CondMethod::Minimiser;
        result.Evaluations = run.Evaluations;
        result.ExitCode = run.ExitCode;
        result.OneMinusR2 = ctx.ComputeStatistics(p);
        values = {p[0], p[1], p[2], 0};
    } else {
        const int degree = info.CoefficientCount - 1;
        // Example: a cubic with exactly 4 valid points, or a quadratic with exactly 3, passes
        // through all its points with no residual. The linear formula, whose minimum is 3 points
        // for 2 coefficients, always goes to least squares.
        if (formula != CondFormula::Linear && result.ValidPoints == info.MinimumPoints) {
            const auto exact = PolynomialThroughPoints(n, c);
            if (!exact)
                return result;
            result.Method = CondMethod::ExactSolve;
            for (int i = 0; i <= degree; ++i)
                values[i] = (*exact)[i];
        } else {
            const OrthoPolyResult fit = OrthoPolyFit(n, c, degree);
            if (!fit.Ok())
                return result;
            result.Method = CondMethod::LeastSquares;
            // Here 1-r2 comes from the adjusted r^2, while the reciprocal branch takes what
            // ComputeStatistics returns.
            result.OneMinusR2 = 1 - fit.AdjustedR2;
            result.StandardError = fit.StandardError;
            for (int i = 0; i <= degree; ++i)
                values[i] = fit.Coefficients[i];
        }
    }
    // A non-finite coefficient from any method discards the coefficients and leaves Values at no
    // value, but Method and any statistics already set are kept.
    for (double v : values)
        if (!std::isfinite(v))
            return result;
    result.Values = values;
    for (const CalPoint& p : valid) {
        const double v = ConductivityValue(formula, values, p.Raw);
        // A point where the formula fails adds nothing to Ssq instead of turning the sum into NaN.
        const double miss = std::isfinite(v) ? p.Ref - v : 0;
        result.Ssq += miss * miss;
    }
    return result;
}

double ConductivityValue(CondFormula formula, const Coefficients& c, double n) {
    // Written as !(n > 0) so that a NaN raw factor is rejected too.
    if (!(n > 0))
        return kNaN;
    // Only the coefficients the formula uses are checked, so a -999 in d does not block the
    // quadratic.
    for (int i = 0; i < InfoOf(formula).CoefficientCount; ++i)
        if (c[i] == kNoValue || !std::isfinite(c[i]))
            return kNaN;
    double v = 0;
    switch (formula) {
        case CondFormula::Cubic:
            v = c[0] + n * (c[1] + n * (c[2] + n * c[3]));
            break;
        case CondFormula::Quadratic:
            v = c[0] + n * (c[1] + n * c[2]);
            break;
        case CondFormula::Reciprocal:
            // Example: a = 0.1, b = 0.01, c = 0.4 at N = 4 gives N^2.5 = 16 * 2 = 32 and 1/(0.1 +
            // 0.32 + 0.1) = 1/0.52, about 1.923. A denominator of 0 gives infinity, which is
            // turned into NaN below.
            v = 1 / (c[0] + c[1] * n * n * std::sqrt(n) + c[2] / n);
            break;
        case CondFormula::Linear:
            v = c[0] + c[1] * n;
            break;
    }
    return std::isfinite(v) ? v : kNaN;
}

std::string ConductivityTestText(CondFormula formula, const Coefficients& c, double n) {
    const double v = ConductivityValue(formula, c, n);
    if (!std::isfinite(v))
        return "Error";
    return FixedText(v, 10);
}

Coefficients InstrumentValues(CondFormula formula, const Coefficients& c) {
    // Coefficients past the formula's count are written as 0, so a linear fit gives a, b, 0, 0.
    Coefficients out = {0, 0, 0, 0};
    for (int i = 0; i < InfoOf(formula).CoefficientCount; ++i)
        out[i] = c[i];
    return out;
}

}  // namespace vx::cal
