// Orthogonal-polynomial least squares and the probability functions.
#include <gtest/gtest.h>

#include <cmath>

#include "Reference.h"
#include "calibration/OrthoPolyFit.h"
#include "calibration/Probability.h"

namespace vx::cal {
namespace {

TEST(OrthoPolyFit, NoisyCubicOfRawReadingsMatchesAnIndependentSolve) {
    // Raw conductivity factors near 45 000: the normal equations of this
    // cubic would lose most digits.
    test::Noise noise(11);
    std::vector<double> n, c;
    for (int i = 0; i < 9; ++i) {
        n.push_back(41000 + 1000.0 * i + noise.Next(100));
        const double v = n.back();
        c.push_back(0.3 + 5.5e-4 * v + 1.2e-10 * v * v + 3e-16 * v * v * v + noise.Next(1e-4));
    }
    const OrthoPolyResult fit = OrthoPolyFit(n, c, 3);
    ASSERT_TRUE(fit.Ok());
    // Compared through the fitted values: the coefficients themselves of a
    // cubic in x near 45 000 are ill-conditioned.
    const auto ref = test::ReferenceLeastSquares(n, c, test::Powers(3));
    long double sse = 0, mean = 0, ssr = 0, meanN = 0, sxx = 0;
    for (double v : c)
        mean += v / 9.0L;
    for (double v : n)
        meanN += v / 9.0L;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const long double x = n[i];
        const long double want = ref[0] + ref[1] * x + ref[2] * x * x + ref[3] * x * x * x;
        const auto& k = fit.Coefficients;
        const long double got = k[0] + k[1] * x + k[2] * x * x + k[3] * x * x * x;
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), 1e-9) << i;
        sse += (c[i] - want) * (c[i] - want);
        ssr += (want - mean) * (want - mean);
        sxx += (x - meanN) * (x - meanN);
    }
    EXPECT_NEAR(fit.Sse, static_cast<double>(sse), 1e-6 * static_cast<double>(sse));
    EXPECT_NEAR(fit.R2, static_cast<double>(ssr / (ssr + sse)), 1e-12);
    EXPECT_NEAR(fit.AdjustedR2, static_cast<double>(1 - 8.0L / 5 * (sse / (ssr + sse))), 1e-12);
    ASSERT_TRUE(fit.ResidualVariance && fit.StandardError && fit.FProbability);
    EXPECT_NEAR(*fit.ResidualVariance, static_cast<double>(sse / 5), 1e-6 * *fit.ResidualVariance);
    EXPECT_NEAR(*fit.StandardError, static_cast<double>(std::sqrt(sse / 5 / sxx)),
                1e-6 * *fit.StandardError);
    EXPECT_LT(*fit.FProbability, 1e-6);  // a cubic that explains nearly everything
}

TEST(OrthoPolyFit, ExactPolynomialsComeBackToTheLastDigits) {
    // 1/(T + K) of a thermistor is a cubic in ln R.
    std::vector<double> l, y;
    for (int i = 0; i < 8; ++i) {
        l.push_back(6.8 + 0.3 * i);
        const long double x = l.back();
        y.push_back(
            static_cast<double>(1.3e-3L + 2.95e-4L * x + 2e-6L * x * x + 9e-8L * x * x * x));
    }
    const OrthoPolyResult fit = OrthoPolyFit(l, y, 3);
    ASSERT_TRUE(fit.Ok());
    // The values carry rounding of 1e-16; the cubic in L amplifies it.
    const double want[] = {1.3e-3, 2.95e-4, 2e-6, 9e-8};
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(fit.Coefficients[j], want[j], 1e-9 * want[j]) << j;
    EXPECT_NEAR(fit.R2, 1, 1e-12);
}

TEST(OrthoPolyFit, DegreesThePointsCannotCarry) {
    const std::vector<double> x = {1, 2, 2, 1}, y = {1, 2, 3, 4};
    EXPECT_FALSE(OrthoPolyFit(x, y, 2).Ok());  // two distinct x
    EXPECT_FALSE(OrthoPolyFit(x, y, 4).Ok());  // more terms than points
    EXPECT_FALSE(OrthoPolyFit(std::vector<double>{1, NAN}, std::vector<double>{1, 2}, 1).Ok());
    // As many points as terms: an exact fit without residual statistics.
    const OrthoPolyResult exact =
        OrthoPolyFit(std::vector<double>{1, 2, 4}, std::vector<double>{1, 4, 16}, 2);
    ASSERT_TRUE(exact.Ok());
    EXPECT_NEAR(exact.Coefficients[2], 1, 1e-12);
    EXPECT_FALSE(exact.ResidualVariance);
    EXPECT_FALSE(exact.StandardError);
    EXPECT_EQ(exact.AdjustedR2, exact.R2);
    // A constant fit of constant values: no spread, r^2 = 0 and no NaN.
    const OrthoPolyResult flat =
        OrthoPolyFit(std::vector<double>{1, 2, 3}, std::vector<double>{5, 5, 5}, 0);
    ASSERT_TRUE(flat.Ok());
    EXPECT_NEAR(flat.Coefficients[0], 5, 1e-14);
    EXPECT_EQ(flat.R2, 0);
    EXPECT_FALSE(flat.FProbability);
}

TEST(Probability, IncompleteBetaAgainstClosedForms) {
    const double xs[] = {0.0, 0.05, 0.3, 0.5, 0.77, 0.99, 1.0};
    for (double x : xs) {
        EXPECT_NEAR(*IncompleteBeta(1, 1, x), x, 1e-7) << x;
        EXPECT_NEAR(*IncompleteBeta(3, 1, x), x * x * x, 1e-7) << x;
        EXPECT_NEAR(*IncompleteBeta(1, 2.5, x), 1 - std::pow(1 - x, 2.5), 1e-7) << x;
        // I_x(2, 2) = 3x^2 - 2x^3
        EXPECT_NEAR(*IncompleteBeta(2, 2, x), 3 * x * x - 2 * x * x * x, 1e-7) << x;
    }
    EXPECT_FALSE(IncompleteBeta(1, 1, 1.5));
    EXPECT_FALSE(IncompleteBeta(0, 1, 0.5));
    EXPECT_NEAR(LogGamma(10), std::log(362880.0), 1e-9);
    EXPECT_NEAR(LogGamma(0.5), 0.5 * std::log(M_PI), 1e-9);
}

TEST(Probability, FDistributionTail) {
    // With (2, d) degrees of freedom P(F > f) = (1 + 2f/d)^(-d/2).
    for (double f : {0.0, 0.5, 3.0, 20.0})
        EXPECT_NEAR(*FProbability(f, 2, 7), std::pow(1 + 2 * f / 7, -3.5), 1e-7) << f;
    EXPECT_EQ(*FProbability(INFINITY, 2, 7), 0);
    EXPECT_FALSE(FProbability(1, 0, 7));
    EXPECT_FALSE(FProbability(-1, 2, 7));
}

}  // namespace
}  // namespace vx::cal
