#include "seawater/Pss78.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace vx {
namespace {

constexpr double kRefC = 42.914;  // C(35, 15, 0), mS/cm
constexpr double kFailure = 99.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    const char* name;
    double x;  // conductivity or salinity, by test
    double t;
    double p;
    double expected;
    double tolerance;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.t << ", " << c.p << ")";
}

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

TEST(Pss78, LowerLimitItselfIsComputed) {
    EXPECT_NEAR(SalinityFromConductivity(0.01, 15, 0), 0.0113822378, 1e-9);
    const double c = ConductivityFromSalinity(0.01, 15, 0);
    EXPECT_GT(c, 0.0);
    EXPECT_LT(c, 0.1);
}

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

class SalinityFailures : public ::testing::TestWithParam<Case> {};

TEST_P(SalinityFailures, GiveFallbackValue) {
    const Case& c = GetParam();
    EXPECT_EQ(SalinityFromConductivity(c.x, c.t, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pss78, SalinityFailures, ::testing::ValuesIn(kSalinityFailures), CaseName);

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
