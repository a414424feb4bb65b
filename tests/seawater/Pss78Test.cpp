/*
 * Tests SalinityFromConductivity and ConductivityFromSalinity, the PSS-78 conversions between
 * conductivity in mS/cm and salinity at a temperature and pressure. The published check values are
 * run in both directions through parameterised suites that share the Case struct, and CaseName
 * names each instance after the case's name. Further tests pin the 0.01 lower limit and a round
 * trip over a grid of S, T and P. Term-by-term versions of the formulas hold the conversions to
 * the paper within tight tolerances. Non-finite inputs and inputs that overflow an intermediate
 * must give the fallback value kFailure.
 */
#include "equations/Pss78.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Dividing by this constant turns the paper's ratio R into mS/cm. For example, R = 1.2 gives
// 51.4968.
constexpr double kRefC = 42.914;  // C(35, 15, 0), mS/cm
// The value both conversions return when an input or an intermediate is not finite.
constexpr double kFailure = 99.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row serves both directions: x is the conductivity for salinity cases and the salinity for
// conductivity cases.
struct Case {
    const char* name;
    double x;  // conductivity or salinity, by test
    double t;
    double p;
    double expected;
    double tolerance;
};

// Makes gtest print a failing case as its three inputs instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.t << ", " << c.p << ")";
}

// The name field becomes the test-name suffix, so it must stay a valid gtest identifier, letters
// and digits only.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Published PSS-78 check values (UNESCO technical paper 44), given there as
// conductivity ratios R = C / C(35, 15, 0); here converted to mS/cm.
const Case kSalinityCases[] = {
    {"ReferenceWater", 1.0 * kRefC, 15, 0, 35.0, 1e-4},
    {"DeepWarmCheckValue", 1.888091 * kRefC, 40, 10000, 40.0000, 5e-5},
    {"TableValueR12", 1.2 * kRefC, 20, 2000, 37.245628, 1e-6},
    {"TableValueR065", 0.65 * kRefC, 5, 1500, 27.995347, 1e-6},
    // A strongly negative pressure drives the pressure ratio below zero; the
    // root is then taken of the magnitude of Rt instead of failing.
    {"NegativePressureRatio", kRefC, 15, -1e5, 5.7312213566, 1e-8},
};

class SalinityCheckValues : public ::testing::TestWithParam<Case> {};

TEST_P(SalinityCheckValues, MatchesReferenceValue) {
    const Case& c = GetParam();
    EXPECT_NEAR(SalinityFromConductivity(c.x, c.t, c.p), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Pss78, SalinityCheckValues, ::testing::ValuesIn(kSalinityCases), CaseName);

// The same published pairs read the other way round.
const Case kConductivityCases[] = {
    {"ReferenceWater", 35.0, 15, 0, kRefC, 1e-4},
    {"DeepWarmCheckValue", 40.0, 40, 10000, 1.888091 * kRefC, 1e-6 * kRefC},
    {"TableValueR12", 37.245628, 20, 2000, 1.2 * kRefC, 1e-6 * kRefC},
    {"TableValueR065", 27.995347, 5, 1500, 0.65 * kRefC, 1e-6 * kRefC},
    // The same implausible pressure makes the discriminant of the closing
    // quadratic negative; its magnitude is used.
    {"NegativeDiscriminant", 35, 15, -1e5, 148.3616825861, 1e-7},
};

class ConductivityCheckValues : public ::testing::TestWithParam<Case> {};

TEST_P(ConductivityCheckValues, MatchesReferenceValue) {
    const Case& c = GetParam();
    EXPECT_NEAR(ConductivityFromSalinity(c.x, c.t, c.p), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Pss78, ConductivityCheckValues, ::testing::ValuesIn(kConductivityCases),
                         CaseName);

// Any input below 0.01, including 0, negatives and minus infinity, gives 0 rather than kFailure,
// at both ordinary and extreme T and P.
TEST(Pss78, InputsBelowTheLowerLimitGiveZero) {
    for (double c : {0.009, 0.0099999, 0.0, -5.0, -kInf}) {
        EXPECT_EQ(SalinityFromConductivity(c, 15, 0), 0.0) << "C = " << c;
        EXPECT_EQ(SalinityFromConductivity(c, 40, 10000), 0.0) << "C = " << c;
    }
    for (double s : {0.0099, 0.0, -1.0, -kInf}) {
        EXPECT_EQ(ConductivityFromSalinity(s, 15, 0), 0.0) << "S = " << s;
        EXPECT_EQ(ConductivityFromSalinity(s, 40, 10000), 0.0) << "S = " << s;
    }
}

// At exactly 0.01 the limit does not apply, so both functions compute a value.
TEST(Pss78, LowerLimitItselfIsComputed) {
    EXPECT_NEAR(SalinityFromConductivity(0.01, 15, 0), 0.0113822378, 1e-9);
    const double c = ConductivityFromSalinity(0.01, 15, 0);
    EXPECT_GT(c, 0.0);
    EXPECT_LT(c, 0.1);
}

// The grid covers S 2 to 42, T -2 to 40 and P 0 to 10000 in steps of 500, which is 41 × 43 × 21
// points.
TEST(Pss78, SalinityRoundTripsThroughConductivity) {
    double worst = 0.0;
    double worstS = 0, worstT = 0, worstP = 0;
    for (int s = 2; s <= 42; ++s) {
        for (int t = -2; t <= 40; ++t) {
            for (int p = 0; p <= 10000; p += 500) {
                const double c = ConductivityFromSalinity(s, t, p);
                ASSERT_TRUE(std::isfinite(c));
                ASSERT_NE(c, kFailure) << "S=" << s << " T=" << t << " P=" << p;
                const double error = std::abs(SalinityFromConductivity(c, t, p) - s);
                // The condition is written as !(error <= worst) so that a NaN error is also
                // recorded. worst then becomes NaN, and the final EXPECT_LE fails.
                if (!(error <= worst)) {
                    worst = error;
                    worstS = s;
                    worstT = t;
                    worstP = p;
                }
            }
        }
    }
    EXPECT_LE(worst, 1e-9) << "worst at S=" << worstS << " T=" << worstT << " P=" << worstP;
}

// The salinity formula and its Newton inverse written out term by term, as
// the PSS-78 paper gives them: the equations themselves are evaluated in a
// faster arrangement, which must not move their results.
double PlainRt(double T) {
    return 0.6766097 + 2.00564e-2 * T + 1.104259e-4 * T * T - 6.9698e-7 * T * T * T +
           1.0031e-9 * T * T * T * T;
}
// The numerator of the pressure correction, with Rp = 1 + A / (B + C·R).
double PlainA(double P) {
    return 2.070e-5 * P - 6.370e-10 * P * P + 3.989e-15 * P * P * P;
}
double PlainB(double T) {
    return 1.0 + 3.426e-2 * T + 4.464e-4 * T * T;
}
double PlainC(double T) {
    return 4.215e-1 - 3.107e-3 * T;
}

// X is the square root of Rt. Term a is salinity at 15 °C, and the temperature term scales b by (T
// - 15) / (1 + 0.0162·(T - 15)).
double PlainSalinityOfX(double X, double T) {
    const double a = 0.0080 - 0.1692 * X + 25.3851 * std::pow(X, 2) + 14.0941 * std::pow(X, 3) -
                     7.0261 * std::pow(X, 4) + 2.7081 * std::pow(X, 5);
    const double b = 0.0005 - 0.0056 * X - 0.0066 * std::pow(X, 2) - 0.0375 * std::pow(X, 3) +
                     0.0636 * std::pow(X, 4) - 0.0144 * std::pow(X, 5);
    return a + (T - 15) / (1 + 0.0162 * (T - 15)) * b;
}

// Rt = R / (rt·Rp). The absolute value matches the NegativePressureRatio case, where Rp turns
// negative.
double PlainSalinity(double C, double T, double P) {
    const double R = C / 42.914;
    const double Rp = 1 + PlainA(P) / (PlainB(T) + PlainC(T) * R);
    return PlainSalinityOfX(std::sqrt(std::abs(R / (PlainRt(T) * Rp))), T);
}

// Newton's method on X starts from sqrt(S / 35), which is 1 at S = 35. It stops when the salinity
// is within 1e-9 or after 400 steps.
double PlainConductivity(double S, double T, double P) {
    double X = std::sqrt(S / 35);
    for (int step = 0; step < 400; ++step) {
        // The slope is the derivative of PlainSalinityOfX in X. For example, 50.7702 is 2 ×
        // 25.3851 and 42.2823 is 3 × 14.0941.
        const double slope = -0.1692 + 50.7702 * X + 42.2823 * X * X - 28.1044 * X * X * X +
                             13.5405 * X * X * X * X +
                             (T - 15) / (1 + 0.0162 * (T - 15)) *
                                 (-0.0056 - 0.0132 * X - 0.1125 * X * X + 0.2544 * X * X * X -
                                  0.072 * X * X * X * X);
        X += (S - PlainSalinityOfX(X, T)) / slope;
        if (std::abs(PlainSalinityOfX(X, T) - S) < 1e-9) {
            break;
        }
    }
    // Substituting Rp into R = rt·Rt·Rp gives C·R² + (B - rt·Rt·C)·R - rt·Rt·(A + B) = 0. The
    // lines below take its positive root and scale it back to mS/cm.
    const double rtRt = PlainRt(T) * X * X;
    const double b = PlainB(T) - rtRt * PlainC(T);
    const double disc = b * b + 4 * PlainC(T) * rtRt * (PlainA(P) + PlainB(T));
    return 42.914 * (std::sqrt(std::abs(disc)) - b) * 0.5 / PlainC(T);
}

// The grid steps of 0.7, 1.3 and 900 fall between the integer points of the round-trip test. The
// conversion to conductivity may differ by 1e-9, and salinity by only 1e-12.
TEST(Pss78, AgreesWithTheFormulasWrittenOutTermByTerm) {
    for (double s = 2; s <= 42; s += 0.7) {
        for (double t = -2; t <= 40; t += 1.3) {
            for (double p = 0; p <= 10000; p += 900) {
                const double c = PlainConductivity(s, t, p);
                ASSERT_NEAR(ConductivityFromSalinity(s, t, p), c, 1e-9)
                    << "S=" << s << " T=" << t << " P=" << p;
                ASSERT_NEAR(SalinityFromConductivity(c, t, p), PlainSalinity(c, t, p), 1e-12)
                    << "C=" << c << " T=" << t << " P=" << p;
            }
        }
    }
}

// Non-finite inputs, and finite inputs that overflow an intermediate. Several
// of the latter would otherwise come out as a plausible small salinity,
// because a later division turns the infinity back into 0.
const Case kSalinityFailures[] = {
    {"NanConductivity", kNaN, 15, 0, kFailure, 0},
    {"InfiniteConductivity", kInf, 15, 0, kFailure, 0},
    {"NanTemperature", kRefC, kNaN, 0, kFailure, 0},
    {"InfiniteTemperature", kRefC, kInf, 0, kFailure, 0},
    {"MinusInfiniteTemperature", kRefC, -kInf, 0, kFailure, 0},
    {"NanPressure", kRefC, 15, kNaN, kFailure, 0},
    {"InfinitePressure", kRefC, 15, kInf, kFailure, 0},
    {"MinusInfinitePressure", kRefC, 15, -kInf, kFailure, 0},
    {"ConductivityOverflowsPolynomial", 1e300, 15, 0, kFailure, 0},
    {"PressureTermOverflows", kRefC, 15, 1e120, kFailure, 0},
    {"TemperatureTermOverflows", kRefC, 1e80, 0, kFailure, 0},
};

// Compared with EXPECT_EQ, so the fallback must be returned exactly.
class SalinityFailures : public ::testing::TestWithParam<Case> {};

TEST_P(SalinityFailures, GiveFallbackValue) {
    const Case& c = GetParam();
    EXPECT_EQ(SalinityFromConductivity(c.x, c.t, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pss78, SalinityFailures, ::testing::ValuesIn(kSalinityFailures), CaseName);

// Minus-infinite salinity is absent here because it already gives 0, as the lower-limit test
// shows.
const Case kConductivityFailures[] = {
    {"NanSalinity", kNaN, 15, 0, kFailure, 0},
    {"InfiniteSalinity", kInf, 15, 0, kFailure, 0},
    {"NanTemperature", 35, kNaN, 0, kFailure, 0},
    {"InfiniteTemperature", 35, kInf, 0, kFailure, 0},
    {"NanPressure", 35, 15, kNaN, kFailure, 0},
    {"InfinitePressure", 35, 15, kInf, kFailure, 0},
    {"SalinityOverflowsPolynomial", 1e300, 15, 0, kFailure, 0},
    {"PressureTermOverflows", 35, 15, 1e120, kFailure, 0},
    {"TemperatureTermOverflows", 35, 1e80, 0, kFailure, 0},
};

class ConductivityFailures : public ::testing::TestWithParam<Case> {};

TEST_P(ConductivityFailures, GiveFallbackValue) {
    const Case& c = GetParam();
    EXPECT_EQ(ConductivityFromSalinity(c.x, c.t, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pss78, ConductivityFailures, ::testing::ValuesIn(kConductivityFailures),
                         CaseName);

}  // namespace
}  // namespace vx
