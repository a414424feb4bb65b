// The fitting tools: model functions, objective, statistics, minimiser.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Reference.h"
#include "calibration/FactoredMetric.h"
#include "calibration/FitContext.h"
#include "calibration/Minimiser.h"

namespace vx::cal {
namespace {

TEST(ModelValue, EveryTypeAndItsFailures) {
    // The normal density of this test at one width from the centre, with the constant 2.5066 the
    // code uses.
    const double phi = std::exp(-0.5) / (2 * 2.5066);  // x - p0 = p1 = 2
    // Worked values: the reciprocal is 1 / (p0 + p1 x^2.5 + p2 / x), at x = 4 giving 1 / (0.5 + 8
    // + 1); at x = e^2 the thermistors take ln x = 2, the 3-coeff summing p0 + 2 p1 + 8 p2 and the
    // 4-coeff p0 + 2 p1 + 4 p2 + 8 p3, then subtract 273.15 from the reciprocal. A failed model
    // gives 0, a failed thermistor -99, types 0 and 8 give 0.
    struct Case {
        int model;
        Coefficients p;
        double x, want;
        const char* legend;
    } cases[] = {
        {1, {1, 2, 0.5, 0}, 3, phi * (1 - std::pow(2.0, 1.5) * 0.25 * (1 - 1.0 / 3)), "skewed"},
        {1, {1, -2, 0.5, 0}, 3, 0, "skewed with a negative width: p1^1.5 fails"},
        {2, {1, 2, 0, 0}, 3, phi, "normal, 2.5066 as written"},
        {2, {1, 0, 0, 0}, 3, 0, "normal of width 0"},
        {3, {2, 3, 0, 0}, 4, 14, "linear"},
        {4, {0.5, 0.25, 4, 0}, 4, 1 / (0.5 + 0.25 * 32 + 1), "reciprocal"},
        {4, {0.5, 0.25, 4, 0}, -4, 0, "reciprocal of a negative x: sqrt fails"},
        {5, {1, 2, 3, 0}, 2, 17, "quadratic"},
        {6, {1e-3, 2e-4, 1e-7, 9}, std::exp(2.0), 1 / (1e-3 + 4e-4 + 8e-7) - 273.15, "3-coeff"},
        {6, {1e-3, 2e-4, 1e-7, 0}, 0, -99, "thermistor at x = 0"},
        {6, {1e-3, 2e-4, 1e-7, 0}, -5, -99, "thermistor at x < 0"},
        {6, {0, 0, 0, 0}, 5, -99, "thermistor dividing by 0"},
        {7,
         {1e-3, 2e-4, 3e-6, 1e-7},
         std::exp(2.0),
         1 / (1e-3 + 4e-4 + 1.2e-5 + 8e-7) - 273.15,
         "4-coeff"},
        {0, {1, 1, 1, 1}, 1, 0, "type 0"},
        {8, {1, 1, 1, 1}, 1, 0, "type 8"},
    };
    // The tolerance is relative, with 1e-300 added so the cases that expect exactly 0 still pass.
    for (const Case& c : cases)
        EXPECT_NEAR(ModelValue(c.model, c.p, c.x), c.want, 1e-12 * std::fabs(c.want) + 1e-300)
            << c.legend;
    // A fourth argument kOldKelvin moves the offset from 273.15 to 273.16.
    EXPECT_NEAR(ModelValue(6, {1e-3, 2e-4, 1e-7, 0}, std::exp(2.0), kOldKelvin),
                1 / (1e-3 + 4e-4 + 8e-7) - 273.16, 1e-9);
}

TEST(AdjustedCoefficients, CountsPerType) {
    // Entry i is the count for type i: the quadratic (5) and types 0 and 8 adjust none.
    const int want[] = {0, 3, 2, 2, 3, 0, 3, 4, 0};
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(AdjustedCoefficients(type), want[type]) << type;
}

// Builds a linear-model context; every other setting keeps its default, which the Objective tests
// show counts only points with positive y.
FitContext Linear(std::vector<double> x, std::vector<double> y) {
    FitContext ctx;
    ctx.Model = kLinear;
    ctx.X = std::move(x);
    ctx.Y = std::move(y);
    return ctx;
}

TEST(Objective, PointsAtOrBelowZeroDoNotCountAndModelZeroCountsAsOneMillionth) {
    // Model 1 + 0 x: misfits 1 (y = 2), none (y = 0 and y = -1).
    FitContext ctx = Linear({1, 2, 3}, {2, 0, -1});
    EXPECT_DOUBLE_EQ(ctx.Objective({1, 0, 0, 0}, 2), 1.0);
    // A model value of exactly 0 (and below) counts as 1e-6.
    EXPECT_DOUBLE_EQ(ctx.Objective({0, 0, 0, 0}, 2), (2 - 1e-6) * (2 - 1e-6));
    EXPECT_DOUBLE_EQ(ctx.Objective({-5, 0, 0, 0}, 2), (2 - 1e-6) * (2 - 1e-6));
    ctx.Logarithmic = true;
    // In log mode the misfit is ln y - ln model, here ln 2 - ln 1, squared.
    EXPECT_DOUBLE_EQ(ctx.Objective({1, 0, 0, 0}, 2), std::log(2.0) * std::log(2.0));
    // Without the positivity rule every point counts with its plain misfit.
    ctx.Logarithmic = false;
    ctx.PositiveOnly = false;
    // Model -5 against y = 2, 0 and -1 misses by 7, 5 and 4.
    EXPECT_DOUBLE_EQ(ctx.Objective({-5, 0, 0, 0}, 2), 49.0 + 25.0 + 16.0);
}

TEST(Objective, CoefficientsBeyondTheCountAreZeroAndEvaluationsAreCounted) {
    FitContext ctx = Linear({1, 2}, {3, 5});
    EXPECT_DOUBLE_EQ(ctx.Objective({1, 2, 0, 0}, 2), 0.0);
    // A count of 1 uses p0 only: misfits 3 - 1 = 2 and 5 - 1 = 4.
    EXPECT_DOUBLE_EQ(ctx.Objective({1, 2, 0, 0}, 1), 4.0 + 16.0);  // slope taken as 0
    EXPECT_DOUBLE_EQ(ctx.Objective({1, 2, 0, 0}, 2, 1), 0.0);      // first point only
    EXPECT_EQ(ctx.Evaluations, 3);
    // The counter stops at the int32 maximum instead of wrapping.
    ctx.Evaluations = std::numeric_limits<std::int32_t>::max();
    ctx.Objective({1, 2, 0, 0}, 2);
    EXPECT_EQ(ctx.Evaluations, std::numeric_limits<std::int32_t>::max());
}

TEST(Statistics, TwoPointsFitExactlyWithDefinedResults) {
    FitContext ctx = Linear({1, 3}, {2, 6});
    EXPECT_DOUBLE_EQ(ctx.ComputeStatistics({0, 2, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(ctx.Statistics.R2, 1.0);
    EXPECT_FALSE(ctx.Statistics.ResidualVariance);  // SSE / (n - 2) has no n - 2
    EXPECT_FALSE(ctx.Statistics.SlopeError);
    // SumXY = 1 * 2 + 3 * 6 = 20.
    EXPECT_DOUBLE_EQ(ctx.Statistics.SumXY, 20.0);
}

TEST(Statistics, EqualXGiveNoSlopeErrorAndKnownValuesOtherwise) {
    FitContext same = Linear({0.1, 0.1, 0.1}, {1, 2, 4});
    // Constant model 2 leaves residuals -1, 0 and 2; with n - 2 = 1 the variance is 5, and x has
    // no spread to carry a slope error.
    same.ComputeStatistics({2, 0, 0, 0});
    ASSERT_TRUE(same.Statistics.ResidualVariance);
    EXPECT_DOUBLE_EQ(*same.Statistics.ResidualVariance, (1.0 + 0 + 4) / 1);
    EXPECT_FALSE(same.Statistics.SlopeError);

    // y = 1 + 2x + (+1, -1, -1, +1): the line y = 1 + 2x misses by 1 each.
    FitContext ctx = Linear({0, 1, 2, 3}, {2, 2, 4, 8});
    // The return is 1 - R2, with R2 = SSR / (SSR + SSE) = 20 / (20 + 4).
    const double oneMinusR2 = ctx.ComputeStatistics({1, 2, 0, 0});
    // SSR about the mean 4 of the model values 1, 3, 5, 7: 9 + 1 + 1 + 9.
    EXPECT_DOUBLE_EQ(oneMinusR2, 1 - 20.0 / 24.0);
    EXPECT_DOUBLE_EQ(*ctx.Statistics.ResidualVariance, 2.0);
    // Residual variance 4 / (4 - 2) = 2; the slope error is the root of that over the x spread,
    // sum (x - 1.5)^2 = 5.
    EXPECT_DOUBLE_EQ(*ctx.Statistics.SlopeError, std::sqrt(2.0 / 5.0));
}

TEST(FactoredMetric, RankOneUpdatesMatchTheMatrix) {
    // Starts from the 3 x 3 identity; each Update adds sigma z z^T, tracked alongside in the dense
    // b. The fourth vector entry lies outside the size 3 and is left 0.
    FactoredMetric m(3);
    const FactoredMetric::Vector z1 = {1, 2, -1, 0}, z2 = {0.5, -1, 3, 0}, z3 = {1, 1, 1, 0};
    double b[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto apply = [&](const FactoredMetric::Vector& z, double sigma) {
        m.Update(z, sigma);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                b[r][c] += sigma * z[r] * z[c];
    };
    apply(z1, 2.0);
    apply(z2, 0.5);
    apply(z3, -0.1);  // stays positive definite
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.Element(r, c), b[r][c], 1e-12) << r << "," << c;
    // The direction solves B s = -g.
    const FactoredMetric::Vector g = {1, -2, 0.5, 0};
    const FactoredMetric::Vector s = m.Direction(g);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(b[r][0] * s[0] + b[r][1] * s[1] + b[r][2] * s[2], -g[r], 1e-12);
}

TEST(FactoredMetric, ADowndateThatWouldBreakDefinitenessKeepsItPositive) {
    FactoredMetric m(2);
    m.Update({1, 1, 0, 0}, -0.5);  // I - 0.5 * [[1,1],[1,1]] is singular
    // Both diagonals stay above zero where the plain sum would reach or pass zero.
    EXPECT_GT(m.Diagonal(0), 0);
    EXPECT_GT(m.Diagonal(1), 0);
    m.Update({1, 0, 0, 0}, -10);  // would be indefinite
    EXPECT_GT(m.Diagonal(0), 0);
    EXPECT_GT(m.Diagonal(1), 0);
}

TEST(Minimiser, LinearFitReachesTheLeastSquaresLine) {
    // Points near y = 2x; the fit must match the reference least-squares line to 1e-3.
    FitContext ctx = Linear({1, 2, 3, 4, 5, 6}, {2.1, 3.9, 6.2, 7.8, 10.1, 12.2});
    Coefficients p = {1, 1, 0, 0};
    const MinimiseResult r = Minimise(ctx, p, 6, 2);
    EXPECT_EQ(r.ExitCode, kExitConverged);
    const auto ref = test::ReferenceLeastSquares(ctx.X, ctx.Y, test::Powers(1));
    EXPECT_NEAR(p[0], static_cast<double>(ref[0]), 1e-3);
    EXPECT_NEAR(p[1], static_cast<double>(ref[1]), 1e-3);
    EXPECT_EQ(r.Evaluations, ctx.Evaluations);
    // The result's value is the objective at the coefficients written back into p.
    EXPECT_DOUBLE_EQ(r.Value, ctx.Objective(p, 2));
}

TEST(Minimiser, ReciprocalCellWithKnownCoefficientsIsRecovered) {
    const Coefficients k = {0.01, 4.3e-14, 325, 0};
    FitContext ctx;
    ctx.Model = kReciprocal;
    for (int i = 0; i < 12; ++i) {
        // Counts from 30000 to 57500, readings made from k exactly, so the least objective is
        // zero.
        const double n = 30000 + 2500.0 * i;
        ctx.X.push_back(n);
        ctx.Y.push_back(1 / (0.01 + 4.3e-14 * std::pow(n, 2.5) + 325 / n));
    }
    for (const Coefficients start :
         {Coefficients{0.011, 4e-14, 300, 0}, Coefficients{0.005, 8e-14, 600, 0}}) {
        Coefficients p = start;
        const MinimiseResult r = Minimise(ctx, p, 12, 3);
        EXPECT_EQ(r.ExitCode, kExitConverged);
        EXPECT_LT(r.Value, 1e-12);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], k[i], 1e-6 * k[i]) << i;
    }
}

TEST(Minimiser, ExitCodesAndEvaluationLimits) {
    FitContext ctx = Linear({1, 2, 3, 4}, {3, 5, 7, 9});
    for (const int limit : {1, 2, 5, 17, 40}) {
        Coefficients p = {10, -3, 0, 0};
        // Each limit is met exactly: the minimiser stops at the limit, not one evaluation past it.
        const MinimiseResult r = Minimise(ctx, p, 4, 2, limit);
        EXPECT_EQ(r.ExitCode, kExitEvaluationLimit) << limit;
        EXPECT_EQ(r.Evaluations, limit);
        EXPECT_EQ(ctx.Evaluations, limit);
        // The best point seen is returned with its value.
        EXPECT_DOUBLE_EQ(r.Value, ctx.Objective(p, 2)) << limit;
        EXPECT_LE(r.Value, 16 * 16 + 14 * 14 + 12 * 12 + 10 * 10) << limit;
    }
    // No point counts: the objective is flat, no direction goes downhill.
    FitContext flat = Linear({1, 2}, {0, -1});
    Coefficients p = {1, 1, 0, 0};
    const MinimiseResult r2 = Minimise(flat, p, 2, 2);
    EXPECT_EQ(r2.ExitCode, kExitNotDownhill);
    EXPECT_EQ(r2.Evaluations, 3);  // the start and two forward differences
    // Nothing to adjust (the quadratic is fitted by PolyFit).
    Coefficients q = {1, 2, 3, 4};
    // No coefficient to adjust: the minimiser stops after the one evaluation of the start.
    const MinimiseResult r0 = Minimise(flat, q, 2, AdjustedCoefficients(kQuadratic));
    EXPECT_EQ(r0.ExitCode, kExitNothingToAdjust);
    EXPECT_EQ(r0.Evaluations, 1);
    // A start value of 0 has the scale 1: the fit still moves it.
    Coefficients z = {0, 0, 0, 0};
    // The data lie exactly on y = 1 + 2x.
    const MinimiseResult rz = Minimise(ctx, z, 4, 2);
    EXPECT_EQ(rz.ExitCode, kExitConverged);
    EXPECT_NEAR(z[0], 1, 1e-3);
    EXPECT_NEAR(z[1], 2, 1e-3);
}

TEST(Minimiser, ThermistorFromTheCalibrationStartValuesConverges) {
    FitContext ctx;
    ctx.Model = kThermistor3;
    // PositiveOnly is off because temperatures at or below zero, from -1.5 upward, would otherwise
    // drop out of the objective.
    ctx.PositiveOnly = false;
    for (int i = 0; i < 20; ++i) {
        // 20 temperatures from -1.5 to 34.6 in steps of 1.9.
        const double t = -1.5 + 1.9 * i;
        ctx.X.push_back(test::ThermistorResistance(1.3e-3, 2.95e-4, 0, 9e-8, kKelvin, t));
        ctx.Y.push_back(t);
    }
    Coefficients p = {1.338e-3, 2.9056e-4, 8.31e-8, 0};
    const MinimiseResult r = Minimise(ctx, p, 20, 3);
    EXPECT_EQ(r.ExitCode, kExitConverged);
    EXPECT_LT(r.Evaluations, 1000);
    EXPECT_LT(r.Value, 1e-8);  // degrees squared over 20 points
    // Only three coefficients are adjusted, so p3 keeps its start value 0.
    EXPECT_EQ(p[3], 0);
}

}  // namespace
}  // namespace vx::cal
