// The thermistor calibration of the temperature page.
#include <gtest/gtest.h>

#include <cmath>

#include "Reference.h"
#include "calibration/TemperatureCal.h"

namespace vx::cal {
namespace {

// A thermistor 1 / (a + b L + c L^2 + d L^3) - K read at the temperatures.
PointTable Cell(const Coefficients& k, double kelvin, const std::vector<double>& temps,
                double noise = 0, std::uint64_t seed = 1) {
    // Next(0) always returns 0, so a cell built without noise has exact reference temperatures.
    test::Noise n(seed);
    PointTable table;
    for (double t : temps) {
        // The bisection finds the resistance at which the formula gives exactly t; only the
        // reference temperature carries noise.
        const double r = test::ThermistorResistance(k[0], k[1], k[2], k[3], kelvin, t);
        table.push_back({r, t + n.Next(noise)});
    }
    return table;
}

// Count temperatures from `from` in steps of `step`, e.g. Temps(5, 1, 8) gives 1, 9, 17, 25 and
// 33.
std::vector<double> Temps(int count, double from, double step) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i)
        t.push_back(from + step * i);
    return t;
}

// Three points with c = 0 determine the three-coefficient formula exactly, so the three-point
// solve must give back a, b and d for either offset.
TEST(TemperatureCal, ThreePointsAreReproducedExactlyWithEitherKelvinOffset) {
    for (const bool old : {false, true}) {
        const double kelvin = old ? kOldKelvin : kKelvin;
        const PointTable table = Cell({1.31e-3, 2.93e-4, 0, 8.7e-8}, kelvin, {0.5, 15.25, 33.75});
        TemperatureOptions options;
        options.OldKelvin = old;
        const TemperatureResult r = CalcTemperature(table, options);
        ASSERT_EQ(r.Method, TemperatureMethod::ThreePointSolve) << old;
        // In the three-coefficient form Values holds a, b and d in slots 0..2; the L^2 term is
        // absent and slot 3 stays kNoValue.
        EXPECT_NEAR(r.Values[0], 1.31e-3, 1e-12);
        EXPECT_NEAR(r.Values[1], 2.93e-4, 1e-13);
        EXPECT_NEAR(r.Values[2], 8.7e-8, 1e-16);
        EXPECT_EQ(r.Values[3], kNoValue);
        for (const CalPoint& p : table) {
            EXPECT_NEAR(ThermistorTemperature(r.Values, false, kelvin, p.Raw), p.Ref, 1e-9);
            // The test text is written with ten decimals: the integer digits, the point and ten
            // more, hence 11 beyond the digits of the integer part.
            EXPECT_EQ(TemperatureTestText(r.Values, false, kelvin, p.Raw).size(),
                      std::to_string(static_cast<int>(p.Ref)).size() + 11);
        }
        ASSERT_EQ(r.ReportPoints.size(), 3u);
        EXPECT_EQ(r.ReportPoints[2].Ref, 33.75);
        EXPECT_LT(r.Ssq, 1e-16);
    }
    // The offset makes the difference: the coefficients of one do not fit
    // the other.
    const PointTable table = Cell({1.31e-3, 2.93e-4, 0, 8.7e-8}, kKelvin, {0.5, 15.25, 33.75});
    TemperatureOptions old;
    old.OldKelvin = true;
    // The cell was made with kKelvin, so fitting it with the old offset must give a different a.
    EXPECT_NE(CalcTemperature(table, old).Values[0], CalcTemperature(table, {}).Values[0]);
}

// With Lsqfit and four coefficients, four points are refused: no method, no coefficients and every
// value kNoValue; five points are enough and must recover the cell to 1e-7 relative.
TEST(TemperatureCal, LsqfitNeedsMoreThanFourPointsAndThenRecoversTheCell) {
    const Coefficients k = {1.29e-3, 2.97e-4, 1.5e-6, 8.5e-8};
    TemperatureOptions options;
    options.FourCoefficients = true;
    options.Lsqfit = true;
    const TemperatureResult four = CalcTemperature(Cell(k, kKelvin, Temps(4, 1, 10)), options);
    EXPECT_EQ(four.Method, TemperatureMethod::None);
    EXPECT_FALSE(four.HasCoefficients());
    for (double v : four.Values)
        EXPECT_EQ(v, kNoValue);

    const TemperatureResult five = CalcTemperature(Cell(k, kKelvin, Temps(5, 1, 8)), options);
    ASSERT_EQ(five.Method, TemperatureMethod::LeastSquares);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(five.Values[j], k[j], 1e-7 * k[j]) << j;
}

// Least squares fits 1/(T + K) as a cubic in ln R; the reference fits the same linearised data in
// long double, and both are compared through the temperatures they predict.
TEST(TemperatureCal, LsqfitOfNoisyReadingsMatchesAnIndependentSolve) {
    const PointTable table =
        Cell({1.29e-3, 2.97e-4, 1.5e-6, 8.5e-8}, kKelvin, Temps(14, -1.5, 2.75), 0.003, 5);
    TemperatureOptions options;
    options.FourCoefficients = true;
    options.Lsqfit = true;
    const TemperatureResult r = CalcTemperature(table, options);
    ASSERT_EQ(r.Method, TemperatureMethod::LeastSquares);
    // The linearised data: ln R as x and 1/(T + K) as y.
    std::vector<double> l, y;
    for (const CalPoint& p : table) {
        l.push_back(std::log(p.Raw));
        y.push_back(1 / (p.Ref + kKelvin));
    }
    const auto ref = test::ReferenceLeastSquares(l, y, test::Powers(3));
    for (const CalPoint& p : table)
        EXPECT_NEAR(ThermistorTemperature(r.Values, true, kKelvin, p.Raw),
                    static_cast<double>(test::ThermistorT(ref, true, kKelvin, p.Raw)), 1e-7);
}

// Without Lsqfit the minimiser is used, which fits temperatures directly; it must finish with exit
// code 1, no hint and fewer than 20 000 evaluations.
TEST(TemperatureCal, MinimiserFitsAsWellAsAnIndependentNonlinearSolve) {
    // Twenty bath points from -1.5 to 34.6 degC, three of them below zero,
    // with 2 mK of reference noise.
    for (const bool four : {false, true}) {
        const Coefficients k = four ? Coefficients{1.32e-3, 2.92e-4, 1.1e-6, 8.0e-8}
                                    : Coefficients{1.32e-3, 2.92e-4, 0, 8.8e-8};
        // Temps(20, -1.5, 1.9) runs from -1.5 to -1.5 + 19 * 1.9 = 34.6.
        const PointTable table = Cell(k, kKelvin, Temps(20, -1.5, 1.9), 0.002, 3);
        TemperatureOptions options;
        options.FourCoefficients = four;
        const TemperatureResult r = CalcTemperature(table, options);
        ASSERT_EQ(r.Method, TemperatureMethod::Minimiser) << four;
        EXPECT_EQ(r.ExitCode, 1) << four;
        EXPECT_EQ(r.BHint(), "") << four;
        EXPECT_LT(r.Evaluations, 20000) << four;
        std::vector<double> rs, ts;
        for (const CalPoint& p : table) {
            rs.push_back(p.Raw);
            ts.push_back(p.Ref);
        }
        // The reference minimises temperature errors by Gauss-Newton, the same measure the
        // minimiser uses, not the linearised one.
        const auto ref = test::ReferenceThermistorFit(rs, ts, four, kKelvin);
        long double refSsq = 0;
        for (const CalPoint& p : table) {
            const long double want = test::ThermistorT(ref, four, kKelvin, p.Raw);
            refSsq += (p.Ref - want) * (p.Ref - want);
            // The 2 mK tolerance equals the noise amplitude of the references.
            EXPECT_NEAR(ThermistorTemperature(r.Values, four, kKelvin, p.Raw),
                        static_cast<double>(want), 2e-3)
                << four << " at " << p.Ref;
        }
        // The minimiser stops when no step of 0.5 % of a coefficient's start
        // value helps, a little short of the optimum.
        EXPECT_LT(r.Ssq, static_cast<double>(refSsq) * 1.2) << four;
        // Slot 3 is empty exactly when three coefficients are fitted.
        EXPECT_EQ(r.Values[3] == kNoValue, !four);
    }
}

TEST(TemperatureCal, TooFewValidPointsGiveNoCoefficients) {
    // Only (1000, 20) and (1500, 12) count: a NaN or negative resistance and a NaN reference each
    // drop their point.
    const PointTable table = {{1000, 20}, {kNaN, 10}, {-5, 3}, {1200, kNaN}, {1500, 12}};
    const TemperatureResult r = CalcTemperature(table, {});
    EXPECT_EQ(r.ValidPoints, 2);
    EXPECT_EQ(r.Method, TemperatureMethod::None);
    EXPECT_FALSE(r.HasCoefficients());
    // A minimiser result with any exit code but 1 makes BHint report "iExit = " and the code.
    TemperatureResult notConverged;
    notConverged.Method = TemperatureMethod::Minimiser;
    notConverged.ExitCode = 3;
    EXPECT_EQ(notConverged.BHint(), "iExit = 3");
}

TEST(TemperatureCal, TestPadShowsTenDecimalsOrError) {
    const Coefficients c = {1.3e-3, 2.9e-4, 9e-8, kNoValue};
    const double l = std::log(1000.0);
    const double t = 1 / (1.3e-3 + 2.9e-4 * l + 9e-8 * l * l * l) - 273.15;
    char want[40];
    // The expected text uses the same formula and format as the test pad.
    std::snprintf(want, sizeof want, "%.10f", t);
    EXPECT_EQ(TemperatureTestText(c, false, kKelvin, 1000), want);
    EXPECT_EQ(TemperatureTestText(c, false, kKelvin, 0), "Error");
    EXPECT_EQ(TemperatureTestText(c, false, kKelvin, -3), "Error");
    EXPECT_EQ(TemperatureTestText(c, false, kKelvin, kNaN), "Error");
    EXPECT_EQ(TemperatureTestText(c, true, kKelvin, 1000), "Error");  // D has no value
    // All-zero coefficients make the formula divide by zero, which also shows "Error".
    EXPECT_EQ(TemperatureTestText({0, 0, 0, 0}, false, kKelvin, 1000), "Error");
}

}  // namespace
}  // namespace vx::cal
