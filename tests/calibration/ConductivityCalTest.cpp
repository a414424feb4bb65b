// The conductivity calibration: four formulas, exact and fitted.
#include <gtest/gtest.h>

#include <cmath>

#include "Reference.h"
#include "calibration/ConductivityCal.h"

namespace vx::cal {
namespace {

// Pairs n[i] with c[i] by index, so c must be at least as long as n.
PointTable Points(const std::vector<double>& n, const std::vector<double>& c) {
    PointTable t;
    for (std::size_t i = 0; i < n.size(); ++i)
        t.push_back({n[i], c[i]});
    return t;
}

TEST(ConductivityCal, WorkedExampleOfTheQuadraticThroughThreePoints) {
    const PointTable table =
        Points({44800, 46400, 48000}, {26.4107186840, 27.3560202160, 28.3020141000});
    // Three points for three unknowns, so the system is solved exactly rather than fitted.
    const ConductivityResult r = CalcConductivity(table, CondFormula::Quadratic);
    ASSERT_EQ(r.Method, CondMethod::ExactSolve);
    // A3 = 0.2233707, B3 = 5.784809375e-4, C3 = 1.35225e-10 exactly: the
    // rational solution of the three equations.
    EXPECT_EQ(CoefficientText(r.Values[0]), "+2.2337070000E-01");
    EXPECT_EQ(CoefficientText(r.Values[1]), "+5.7848093750E-04");
    EXPECT_EQ(CoefficientText(r.Values[2]), "+1.3522500000E-10");
    EXPECT_EQ(r.Values[3], 0);
    // An exact solve leaves no residual degrees of freedom, so no 1 - R² is reported.
    EXPECT_FALSE(r.OneMinusR2);
    for (const CalPoint& p : table)
        EXPECT_NEAR(ConductivityValue(CondFormula::Quadratic, r.Values, p.Raw), p.Ref, 1e-11);
    EXPECT_EQ(ConductivityTestText(CondFormula::Quadratic, r.Values, 46400), "27.3560202160");
}

// Evaluating in long double makes each c the correctly rounded double of the exact value. The four
// coefficients must then come back to a relative 1e-7.
TEST(ConductivityCal, CubicThroughFourPointsRecoversItsCoefficients) {
    // c = 0.25 + 5.5e-4 N + 1.25e-10 N^2 + 2.5e-15 N^3 at whole N: the
    // values are exact decimals with at most 16 significant digits.
    const std::vector<double> n = {40000, 44000, 46000, 50000};
    std::vector<double> c;
    for (double v : n) {
        const long double x = v;
        c.push_back(
            static_cast<double>(0.25L + 5.5e-4L * x + 1.25e-10L * x * x + 2.5e-15L * x * x * x));
    }
    const ConductivityResult r = CalcConductivity(Points(n, c), CondFormula::Cubic);
    ASSERT_EQ(r.Method, CondMethod::ExactSolve);
    const double want[] = {0.25, 5.5e-4, 1.25e-10, 2.5e-15};
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(r.Values[j], want[j], 1e-7 * want[j]) << j;
}

TEST(ConductivityCal, PolynomialsOverMorePointsMatchAnIndependentSolve) {
    // The fixed seed 17 makes the noise, and so the fit, the same on every run.
    test::Noise noise(17);
    std::vector<double> n, c;
    for (int i = 0; i < 9; ++i) {
        n.push_back(12000 + 5000.0 * i);
        // Nine points exceed every polynomial's coefficient count, so each degree takes the
        // least-squares path.
        c.push_back(0.1 + 6.1e-4 * n.back() + 2e-11 * n.back() * n.back() + noise.Next(0.002));
    }
    const PointTable table = Points(n, c);
    struct Case {
        CondFormula formula;
        int degree;
    } cases[] = {{CondFormula::Cubic, 3}, {CondFormula::Quadratic, 2}, {CondFormula::Linear, 1}};
    for (const Case& k : cases) {
        const ConductivityResult r = CalcConductivity(table, k.formula);
        ASSERT_EQ(r.Method, CondMethod::LeastSquares) << k.degree;
        const auto ref = test::ReferenceLeastSquares(n, c, test::Powers(k.degree));
        long double sse = 0, ssr = 0, mean = 0, meanN = 0, sxx = 0;
        for (std::size_t i = 0; i < n.size(); ++i) {
            mean += c[i] / 9.0L;
            meanN += n[i] / 9.0L;
        }
        for (std::size_t i = 0; i < n.size(); ++i) {
            long double want = 0;
            // Horner evaluation of the reference fit, where ref[j] multiplies N^j.
            for (int j = k.degree; j >= 0; --j)
                want = want * n[i] + ref[j];
            EXPECT_NEAR(ConductivityValue(k.formula, r.Values, n[i]), static_cast<double>(want),
                        1e-10)
                << k.degree;
            sse += (c[i] - want) * (c[i] - want);
            ssr += (want - mean) * (want - mean);
            sxx += (n[i] - meanN) * (n[i] - meanN);
        }
        const long double r2 = ssr / (ssr + sse);
        // Adjusted R² is 1 - (n - 1)/(n - p)·(1 - R²), with n = 9 and p = degree + 1. For the
        // cubic that is 1 - 8/5·(1 - R²).
        const long double adjusted = 1 - 8.0L / (8 - k.degree) * (1 - r2);
        ASSERT_TRUE(r.OneMinusR2 && r.StandardError);
        EXPECT_NEAR(*r.OneMinusR2, static_cast<double>(1 - adjusted), 1e-9) << k.degree;
        // Standard error is checked as sqrt(SSE/(n - p)/Sxx), with Sxx the spread of N about its
        // mean.
        EXPECT_NEAR(*r.StandardError, static_cast<double>(std::sqrt(sse / (8 - k.degree) / sxx)),
                    1e-6 * *r.StandardError)
            << k.degree;
        // Coefficients above the fitted degree stay at zero rather than kNoValue.
        for (int j = k.degree + 1; j < 4; ++j)
            EXPECT_EQ(r.Values[j], 0);
    }
}

TEST(ConductivityCal, ReciprocalCellIsRecoveredFromTheCurrentOrAComputedStart) {
    // Exact data from known a, b and c. The fit must recover it from a nearby start, from an
    // all-kNoValue start and from an all-zero start.
    const Coefficients k = {0.012, 3.9e-14, 280, 0};
    std::vector<double> n, c;
    for (int i = 0; i < 10; ++i) {
        n.push_back(30000 + 3000.0 * i);
        c.push_back(1 / (k[0] + k[1] * std::pow(n.back(), 2.5) + k[2] / n.back()));
    }
    const PointTable table = Points(n, c);
    for (const Coefficients start :
         {Coefficients{0.011, 4.2e-14, 300, 0},
          Coefficients{kNoValue, kNoValue, kNoValue, kNoValue}, Coefficients{0, 0, 0, 0}}) {
        const ConductivityResult r = CalcConductivity(table, CondFormula::Reciprocal, start);
        // The reciprocal formula always uses the minimiser. Exit code 1 is what the test expects
        // of each start.
        ASSERT_EQ(r.Method, CondMethod::Minimiser) << start[0];
        EXPECT_EQ(r.ExitCode, 1) << start[0];
        EXPECT_GT(r.Evaluations, 0);
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_NEAR(ConductivityValue(CondFormula::Reciprocal, r.Values, n[i]), c[i], 1e-4)
                << start[0];
        ASSERT_TRUE(r.OneMinusR2);
        EXPECT_LT(*r.OneMinusR2, 1e-8);
        EXPECT_EQ(r.Values[3], 0);
    }
    // On exact data the computed start alone already lands within a relative 1e-6 of a, b and c.
    const auto start = ReciprocalStart(table);
    ASSERT_TRUE(start);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR((*start)[j], k[j], 1e-6 * k[j]) << j;
}

TEST(ConductivityCal, TooFewPointsOrASingularSolveGiveNoCoefficients) {
    struct Case {
        CondFormula formula;
        PointTable table;
        const char* legend;
    } cases[] = {
        {CondFormula::Cubic, Points({1, 2, 3}, {1, 2, 3}), "cubic needs 4"},
        {CondFormula::Quadratic, Points({1, 2}, {1, 2}), "quadratic needs 3"},
        {CondFormula::Reciprocal, Points({1, 2, 3}, {1, 2, 3}), "reciprocal needs 4"},
        {CondFormula::Linear, Points({1, 2}, {1, 2}), "linear needs 3"},
        {CondFormula::Quadratic, Points({44800, 44800, 48000}, {26, 27, 28}), "equal N"},
        {CondFormula::Linear, Points({5, 5, 5}, {1, 2, 3}), "no spread"},
        {CondFormula::Quadratic, {{44800, 26}, {0, 27}, {kNaN, 28}, {46000, kNaN}}, "invalid rows"},
    };
    for (const Case& c : cases) {
        const ConductivityResult r = CalcConductivity(c.table, c.formula);
        EXPECT_EQ(r.Method, CondMethod::None) << c.legend;
        EXPECT_FALSE(r.HasCoefficients()) << c.legend;
        // Every coefficient is kNoValue on failure, not just the unused ones.
        for (double v : r.Values)
            EXPECT_EQ(v, kNoValue) << c.legend;
    }
}

TEST(ConductivityCal, TestPadAndInstrumentValues) {
    const Coefficients c = {0.5, 2, 3, 4};
    // At x = 2: 0.5 + 2·2 + 3·4 + 4·8 = 48.5 for the cubic, and 0.5 + 4 = 4.5 for the linear
    // formula.
    EXPECT_EQ(ConductivityTestText(CondFormula::Cubic, c, 2), "48.5000000000");
    EXPECT_EQ(ConductivityTestText(CondFormula::Linear, c, 2), "4.5000000000");
    EXPECT_EQ(ConductivityTestText(CondFormula::Reciprocal, c, 1), "0.1818181818");  // 1 / 5.5
    // All zeros make the reciprocal's denominator zero, so the text is "Error". Raw 0 and a
    // missing A also give "Error".
    EXPECT_EQ(ConductivityTestText(CondFormula::Reciprocal, {0, 0, 0, 0}, 1), "Error");
    EXPECT_EQ(ConductivityTestText(CondFormula::Linear, c, 0), "Error");
    EXPECT_EQ(ConductivityTestText(CondFormula::Linear, {kNoValue, 2, 0, 0}, 3), "Error");
    const Coefficients none = {kNoValue, kNoValue, 7, 9};
    // Coefficients the formula does not use are zeroed for the instrument: the linear formula
    // keeps a and b, the reciprocal keeps a, b and c, and the cubic keeps all four. Even a 7 in an
    // unused slot becomes 0.
    EXPECT_EQ(InstrumentValues(CondFormula::Linear, c), (Coefficients{0.5, 2, 0, 0}));
    EXPECT_EQ(InstrumentValues(CondFormula::Reciprocal, c), (Coefficients{0.5, 2, 3, 0}));
    EXPECT_EQ(InstrumentValues(CondFormula::Cubic, c), c);
    EXPECT_EQ(InstrumentValues(CondFormula::Linear, none)[2], 0);
    EXPECT_STREQ(InfoOf(CondFormula::Reciprocal).Text, "1/(a+bx^2.5+c/x)");
}

}  // namespace
}  // namespace vx::cal
