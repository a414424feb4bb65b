#include "equations/Equations.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kOxygenFailure = 10.0;

// At latitude 0 this pressure makes the UNESCO gravity formula come out as
// exactly 0 in double arithmetic: 9.780318 + 1.092e-6 * P == 0.
constexpr double kZeroGravityPressure = -8956335.1648351643;

struct Case {
    const char* name;
    double s;  // salinity, or latitude for gravity and depth
    double t;
    double p;
    double expected;
    double tolerance;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "(" << c.s << ", " << c.t << ", " << c.p << ")";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- Sound velocity --------------------------------------------------------

// The check value of UNESCO technical paper 44, and the equation on the
// grid of Pond & Pickard (1986) at IPTS-68 temperatures (at 0 degC their
// published table agrees to 1e-6).
const Case kSoundVelocityCases[] = {
    {"CheckValue", 40, 40, 10000, 1731.995, 5e-4},
    {"S25T0Surface", 25, 0, 0, 1435.789875, 1e-6},
    {"S35T0Surface", 35, 0, 0, 1449.138828, 1e-6},
    {"S25T0P5000", 25, 0, 5000, 1520.358725, 1e-5},
    {"S25T0P10000", 25, 0, 10000, 1610.4074, 1e-5},
    {"S35T0P10000", 35, 0, 10000, 1623.150071, 1e-5},
    {"S25T10Surface", 25, 10, 0, 1477.683165, 1e-5},
    {"S35T20P5000", 35, 20, 5000, 1604.476282, 1e-5},
    {"S35T30Surface", 35, 30, 0, 1545.594855, 1e-5},
    {"S25T40P10000", 25, 40, 10000, 1719.150885, 1e-5},
    {"S35T40P5000", 35, 40, 5000, 1647.299496, 1e-5},
};

class SoundVelocityValues : public ::testing::TestWithParam<Case> {};

TEST_P(SoundVelocityValues, MatchReferenceValue) {
    const Case& c = GetParam();
    EXPECT_NEAR(SoundVelocity(c.s, c.t, c.p), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Equations, SoundVelocityValues, ::testing::ValuesIn(kSoundVelocityCases),
                         CaseName);

TEST(SoundVelocity, HasNoFallbackValue) {
    // S^1.5 is the root of S^3, which has none for a negative salinity.
    EXPECT_TRUE(std::isnan(SoundVelocity(-1, 10, 0)));
    EXPECT_TRUE(std::isnan(SoundVelocity(kNaN, 10, 0)));
    EXPECT_TRUE(std::isnan(SoundVelocity(35, kNaN, 0)));
    EXPECT_TRUE(std::isnan(SoundVelocity(35, 10, kNaN)));
    EXPECT_FALSE(std::isfinite(SoundVelocity(35, 10, kInf)));
}

// --- Density ---------------------------------------------------------------

struct DensityCase {
    const char* name;
    DensityFormula formula;
    double s;
    double t;
    double p;
    double expected;  // kg/m3 - 1000
    double tolerance;
};

void PrintTo(const DensityCase& c, std::ostream* os) {
    *os << (c.formula == DensityFormula::SigmaT ? "sigma-t" : "in-situ") << "(" << c.s << ", "
        << c.t << ", " << c.p << ")";
}

std::string DensityCaseName(const ::testing::TestParamInfo<DensityCase>& info) {
    return info.param.name;
}

constexpr DensityFormula kSigmaT = DensityFormula::SigmaT;
constexpr DensityFormula kInSitu = DensityFormula::InSitu;

// EOS-80 check values: UNESCO technical paper 44 (p. 19) densities, printed
// there to 1e-5 kg/m3, and the paper's check values for in-situ density and
// sigma-t. Sigma-t is the same one-atmosphere density and ignores P.
const DensityCase kDensityCases[] = {
    {"InSituS0T5P0", kInSitu, 0, 5, 0, 999.96675 - 1000, 1e-5},
    {"InSituS0T5P10000", kInSitu, 0, 5, 10000, 1044.12802 - 1000, 1e-5},
    {"InSituS0T25P0", kInSitu, 0, 25, 0, 997.04796 - 1000, 1e-5},
    {"InSituS0T25P10000", kInSitu, 0, 25, 10000, 1037.90204 - 1000, 1e-5},
    {"InSituS35T5P0", kInSitu, 35, 5, 0, 1027.67547 - 1000, 1e-5},
    {"InSituS35T5P10000", kInSitu, 35, 5, 10000, 1069.48914 - 1000, 1e-5},
    {"InSituS35T25P0", kInSitu, 35, 25, 0, 1023.34306 - 1000, 1e-5},
    {"InSituS35T25P10000", kInSitu, 35, 25, 10000, 1062.53817 - 1000, 1e-5},
    {"InSituCheckValue", kInSitu, 40, 40, 10000, 59.820, 5e-4},
    {"SigmaTCheckValue", kSigmaT, 35, 10, 0, 26.952, 5e-4},
    {"SigmaTS0T5", kSigmaT, 0, 5, 0, 999.96675 - 1000, 1e-5},
    {"SigmaTS0T25", kSigmaT, 0, 25, 0, 997.04796 - 1000, 1e-5},
    {"SigmaTS35T5", kSigmaT, 35, 5, 0, 1027.67547 - 1000, 1e-5},
    {"SigmaTS35T25IgnoresPressure", kSigmaT, 35, 25, 10000, 1023.34306 - 1000, 1e-5},
    {"SigmaTIgnoresNanPressure", kSigmaT, 35, 10, kNaN, 26.952, 5e-4},
};

class DensityValues : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DensityValues, MatchReferenceValue) {
    const DensityCase& c = GetParam();
    EXPECT_NEAR(DensityAnomaly(c.s, c.t, c.p, c.formula), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Equations, DensityValues, ::testing::ValuesIn(kDensityCases),
                         DensityCaseName);

TEST(DensityAnomaly, MissingSalinityIsReplacedBy35) {
    for (DensityFormula f : {kSigmaT, kInSitu}) {
        for (double s : {-999.0, -900.0001, -1e300, -kInf}) {
            for (double p : {0.0, 4000.0}) {
                EXPECT_EQ(DensityAnomaly(s, 12, p, f), DensityAnomaly(35, 12, p, f))
                    << "S=" << s << " P=" << p << " formula " << static_cast<int>(f);
            }
        }
    }
}

TEST(DensityAnomaly, SalinityOfMinus900IsStillASalinity) {
    const double inSitu = DensityAnomaly(-900, 12, 0, kInSitu);
    EXPECT_TRUE(std::isfinite(inSitu));
    EXPECT_NE(inSitu, DensityAnomaly(35, 12, 0, kInSitu));
    EXPECT_TRUE(std::isnan(DensityAnomaly(-900, 12, 0, kSigmaT)));
}

TEST(DensityAnomaly, NegativeSalinityTakesRootOfMagnitudeOnlyInSitu) {
    // In-situ density forms S^1.5 as sqrt(|S^3|); the value below is the
    // EOS-80 polynomial evaluated that way at S = -5, T = 10, P = 1000.
    EXPECT_NEAR(DensityAnomaly(-5, 10, 1000, kInSitu), 0.4723295649, 1e-9);
    EXPECT_TRUE(std::isnan(DensityAnomaly(-5, 10, 1000, kSigmaT)));
}

TEST(DensityAnomaly, FailedComputationGivesNan) {
    EXPECT_TRUE(std::isnan(DensityAnomaly(kNaN, 10, 0, kInSitu)));
    EXPECT_TRUE(std::isnan(DensityAnomaly(35, kNaN, 0, kInSitu)));
    EXPECT_TRUE(std::isnan(DensityAnomaly(35, 10, kNaN, kInSitu)));
    EXPECT_TRUE(std::isnan(DensityAnomaly(35, 10, kInf, kInSitu)));
    EXPECT_TRUE(std::isnan(DensityAnomaly(kNaN, 10, 0, kSigmaT)));
    EXPECT_FALSE(std::isfinite(DensityAnomaly(35, kInf, 0, kSigmaT)));
    // The bulk modulus overflows and p / K would come out as 0, passing the
    // water off as incompressible.
    EXPECT_TRUE(std::isnan(DensityAnomaly(35, 10, 1e200, kInSitu)));
}

// --- Gravity ---------------------------------------------------------------

// International gravity formula 1967 at the equator and the poles, and its
// UNESCO pressure term; the default latitude is where gravity is standard.
const Case kGravityCases[] = {
    {"Equator", 0, 0, 0, 9.780318, 1e-12},
    {"NorthPole", 90, 0, 0, 9.832177, 1e-6},
    {"SouthPole", -90, 0, 0, 9.832177, 1e-6},
    {"Latitude45", 45, 0, 0, 9.806190, 1e-6},
    {"SouthernLatitude45", -45, 0, 0, 9.806190, 1e-6},
    {"PressureTerm", 0, 0, 10000, 9.780318 + 0.01092, 1e-12},
    {"DefaultLatitude", kDefaultLatitude, 0, 0, kStandardGravity, 1e-9},
};

class GravityValues : public ::testing::TestWithParam<Case> {};

TEST_P(GravityValues, MatchReferenceValue) {
    const Case& c = GetParam();
    EXPECT_NEAR(Gravity(c.s, c.p), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Equations, GravityValues, ::testing::ValuesIn(kGravityCases), CaseName);

const Case kGravityFallbacks[] = {
    {"NanLatitude", kNaN, 0, 0, kStandardGravity, 0},
    {"InfiniteLatitude", kInf, 0, 0, kStandardGravity, 0},
    {"MinusInfiniteLatitude", -kInf, 0, 0, kStandardGravity, 0},
    {"NanPressure", 30, 0, kNaN, kStandardGravity, 0},
    {"InfinitePressure", 30, 0, kInf, kStandardGravity, 0},
    {"MinusInfinitePressure", 30, 0, -kInf, kStandardGravity, 0},
    {"ExactlyZero", 0, 0, kZeroGravityPressure, kStandardGravity, 0},
};

class GravityFallbacks : public ::testing::TestWithParam<Case> {};

TEST_P(GravityFallbacks, GiveStandardGravity) {
    const Case& c = GetParam();
    EXPECT_EQ(Gravity(c.s, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Equations, GravityFallbacks, ::testing::ValuesIn(kGravityFallbacks),
                         CaseName);

// --- UNESCO depth ----------------------------------------------------------

// Saunders & Fofonoff depths, UNESCO technical paper 44 (p. 28), printed to
// 1e-2 m, and the paper's check value. (The table's entry for 60 degrees
// and 10000 dbar, 9687.84, is not used: it is out of line with its
// neighbours by 0.8 m, while the formula gives 9687.03.)
const Case kDepthCases[] = {
    {"CheckValue", 30, 0, 10000, 9712.653, 5e-4},
    {"Lat0P500", 0, 0, 500, 496.65, 5e-3},
    {"Lat0P5000", 0, 0, 5000, 4915.04, 5e-3},
    {"Lat0P10000", 0, 0, 10000, 9725.47, 5e-3},
    {"Lat30P1000", 30, 0, 1000, 990.81, 5e-3},
    {"Lat30P5000", 30, 0, 5000, 4908.56, 5e-3},
    {"Lat45P500", 45, 0, 500, 495.34, 5e-3},
    {"Lat45P3000", 45, 0, 3000, 2954.61, 5e-3},
    {"Lat45P10000", 45, 0, 10000, 9699.84, 5e-3},
    {"Lat60P500", 60, 0, 500, 494.69, 5e-3},
    {"Lat60P2000", 60, 0, 2000, 1971.72, 5e-3},
    {"Lat60P7000", 60, 0, 7000, 6823.86, 5e-3},
    {"Lat90P500", 90, 0, 500, 494.03, 5e-3},
    {"Lat90P4000", 90, 0, 4000, 3920.10, 5e-3},
    {"Lat90P10000", 90, 0, 10000, 9674.23, 5e-3},
    {"SouthernLatitude", -30, 0, 10000, 9712.653, 5e-4},
    {"SurfaceIsZero", 45, 0, 0, 0.0, 0},
};

class DepthValues : public ::testing::TestWithParam<Case> {};

TEST_P(DepthValues, MatchReferenceValue) {
    const Case& c = GetParam();
    EXPECT_NEAR(UnescoDepth(c.s, c.p), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Equations, DepthValues, ::testing::ValuesIn(kDepthCases), CaseName);

TEST(UnescoDepth, UndefinedLatitudeUsesDefaultLatitude) {
    for (double p : {500.0, 6000.0}) {
        const double expected = UnescoDepth(kDefaultLatitude, p);
        for (double latitude : {-999.0, -998.0, -1e300, -kInf, kNaN}) {
            EXPECT_EQ(UnescoDepth(latitude, p), expected) << "latitude " << latitude;
        }
        EXPECT_NE(UnescoDepth(45, p), expected);
    }
    // Just above the mark the value is taken as a latitude: |-997| = 997
    // degrees, the same circle of latitude as 83 degrees.
    EXPECT_NEAR(UnescoDepth(-997, 5000), UnescoDepth(83, 5000), 1e-9);
}

TEST(UnescoDepth, FailureReturnsPressureUnchanged) {
    EXPECT_TRUE(std::isnan(UnescoDepth(30, kNaN)));
    EXPECT_EQ(UnescoDepth(30, kInf), kInf);
    EXPECT_EQ(UnescoDepth(30, -kInf), -kInf);
    EXPECT_EQ(UnescoDepth(30, 1e300), 1e300);  // the polynomial overflows
    EXPECT_EQ(UnescoDepth(kInf, 5000), 5000);  // no sine of an infinite angle
}

TEST(UnescoDepth, ZeroGravityIsReplacedByStandardGravity) {
    // The pressure polynomial over 9.80665 at this pressure, rather than a
    // division by zero.
    EXPECT_NEAR(UnescoDepth(0, kZeroGravityPressure), -1211075349575.6724, 1e-3);
}

// --- Oxygen solubility -----------------------------------------------------

// Standard Methods (APHA 4500-O) table, fresh water in equilibrium with
// water-saturated air at 760 mm Hg, mg/l, printed to 1e-3.
const Case kOxygenTable[] = {
    {"T0", 0, 0, 0, 14.621, 6e-4},  {"T8", 0, 8, 0, 11.843, 6e-4},  {"T16", 0, 16, 0, 9.870, 6e-4},
    {"T20", 0, 20, 0, 9.092, 6e-4}, {"T24", 0, 24, 0, 8.418, 6e-4}, {"T32", 0, 32, 0, 7.305, 6e-4},
    {"T40", 0, 40, 0, 6.413, 6e-4},
};

class OxygenTable : public ::testing::TestWithParam<Case> {};

TEST_P(OxygenTable, MatchesPublishedSolubility) {
    const Case& c = GetParam();
    EXPECT_NEAR(OxygenSolubility(c.s, c.t, 760, c.p, OxygenUnit::MgPerL), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Equations, OxygenTable, ::testing::ValuesIn(kOxygenTable), CaseName);

struct OxygenInput {
    double s;
    double t;
    double air;  // mm Hg
    double p;
};

TEST(OxygenSolubility, UnitsAreFixedMultiplesOfMilligramsPerLitre) {
    const OxygenInput inputs[] = {
        {0, 20, 760, 0}, {35, 2, 745, 3000}, {34.5, 28, 770, 10000}, {-999, 12, 760, 500}};
    for (const OxygenInput& in : inputs) {
        const double mgPerL = OxygenSolubility(in.s, in.t, in.air, in.p, OxygenUnit::MgPerL);
        ASSERT_NE(mgPerL, kOxygenFailure);
        const double kgPerL = DensityAnomaly(in.s, in.t, in.p, DensityFormula::InSitu) / 1000 + 1;
        const double tolerance = 1e-12 * mgPerL;
        EXPECT_NEAR(OxygenSolubility(in.s, in.t, in.air, in.p, OxygenUnit::MlPerL),
                    mgPerL * 22.391 / 31.998, tolerance)
            << "S=" << in.s << " T=" << in.t;
        EXPECT_NEAR(OxygenSolubility(in.s, in.t, in.air, in.p, OxygenUnit::UmolPerL),
                    mgPerL * 1000 / 31.998, tolerance)
            << "S=" << in.s << " T=" << in.t;
        EXPECT_NEAR(OxygenSolubility(in.s, in.t, in.air, in.p, OxygenUnit::UmolPerKg),
                    mgPerL * 22391 / (kgPerL * 716.467218), tolerance)
            << "S=" << in.s << " T=" << in.t;
    }
}

TEST(OxygenSolubility, WaterPressureMattersOnlyPerKilogram) {
    const double surface = OxygenSolubility(35, 4, 760, 0, OxygenUnit::MgPerL);
    EXPECT_EQ(OxygenSolubility(35, 4, 760, 6000, OxygenUnit::MgPerL), surface);
    EXPECT_EQ(OxygenSolubility(35, 4, 760, kNaN, OxygenUnit::MgPerL), surface);
    // Compressed water is denser, so the same litre holds more kilograms.
    EXPECT_LT(OxygenSolubility(35, 4, 760, 6000, OxygenUnit::UmolPerKg),
              OxygenSolubility(35, 4, 760, 0, OxygenUnit::UmolPerKg));
}

TEST(OxygenSolubility, UnknownUnitCodeGivesMilligramsPerLitre) {
    EXPECT_EQ(OxygenSolubility(35, 4, 760, 0, static_cast<OxygenUnit>(7)),
              OxygenSolubility(35, 4, 760, 0, OxygenUnit::MgPerL));
}

TEST(OxygenSolubility, FollowsAirPressure) {
    // Air that is nothing but water vapour (17.535 mm Hg at 20 degC) holds
    // no oxygen to dissolve.
    EXPECT_NEAR(OxygenSolubility(0, 20, 17.535, 0, OxygenUnit::MgPerL), 0.0, 1e-3);
    const double sea = OxygenSolubility(0, 20, 760, 0, OxygenUnit::MgPerL);
    const double mountain = OxygenSolubility(0, 20, 500, 0, OxygenUnit::MgPerL);
    EXPECT_GT(mountain, 0.6 * sea);
    EXPECT_LT(mountain, 0.66 * sea);
}

TEST(OxygenSolubility, VanishingPressureCorrectionDenominatorGivesFactorOne) {
    // At this temperature theta = 0.000975 - 1.426e-5 T + 6.436e-8 T^2 is
    // exactly 1 in double arithmetic, so (1 - u)(1 - theta) is 0 and the
    // air pressure drops out instead of the division failing.
    constexpr double T = 4052.1946097120895;
    const double atSeaLevel = OxygenSolubility(0, T, 760, 0, OxygenUnit::MgPerL);
    EXPECT_NE(atSeaLevel, kOxygenFailure);
    EXPECT_GT(atSeaLevel, 0.0);
    EXPECT_EQ(OxygenSolubility(0, T, 300, 0, OxygenUnit::MgPerL), atSeaLevel);
}

struct OxygenFailure {
    const char* name;
    double s;
    double t;
    double air;
    double p;
    OxygenUnit unit;
};

void PrintTo(const OxygenFailure& c, std::ostream* os) {
    *os << "(" << c.s << ", " << c.t << ", " << c.air << ", " << c.p << ")";
}

std::string OxygenFailureName(const ::testing::TestParamInfo<OxygenFailure>& info) {
    return info.param.name;
}

const OxygenFailure kOxygenFailures[] = {
    {"NanSalinity", kNaN, 10, 760, 0, OxygenUnit::MgPerL},
    {"NanTemperature", 35, kNaN, 760, 0, OxygenUnit::MlPerL},
    {"NanAirPressure", 35, 10, kNaN, 0, OxygenUnit::UmolPerL},
    {"InfiniteAirPressure", 35, 10, kInf, 0, OxygenUnit::MgPerL},
    {"NanWaterPressurePerKilogram", 35, 10, 760, kNaN, OxygenUnit::UmolPerKg},
    {"DensityOverflowPerKilogram", 35, 10, 760, 1e200, OxygenUnit::UmolPerKg},
    {"AbsoluteZero", 35, -273.15, 760, 0, OxygenUnit::MgPerL},
    // Tk^4 overflows; 8.621949e11 / Tk^4 alone would hide it as 0.
    {"TemperatureOverflows", 35, 1e100, 760, 0, OxygenUnit::MgPerL},
    // ln C* is -inf and exp() would turn it into a plausible 0.
    {"InfiniteSalinity", kInf, 10, 760, 0, OxygenUnit::MgPerL},
    {"SolubilityOverflows", -1e300, 10, 760, 0, OxygenUnit::MgPerL},
};

class OxygenFailures : public ::testing::TestWithParam<OxygenFailure> {};

TEST_P(OxygenFailures, GiveFallbackValue) {
    const OxygenFailure& c = GetParam();
    EXPECT_EQ(OxygenSolubility(c.s, c.t, c.air, c.p, c.unit), kOxygenFailure);
}

INSTANTIATE_TEST_SUITE_P(Equations, OxygenFailures, ::testing::ValuesIn(kOxygenFailures),
                         OxygenFailureName);

// --- Adiabatic lapse rate and potential temperature ---------------------

// The check values of UNESCO technical paper 44 (Fofonoff and Millard 1983).
TEST(PotentialTemperature, MatchesPublishedCheckValues) {
    EXPECT_NEAR(AdiabaticLapseRate(40, 40, 10000), 3.255976e-4, 5e-11);
    EXPECT_NEAR(PotentialTemperature(40, 40, 10000, 0), 36.89073, 5e-6);
    // Brought back down to 10000 dbar, the same water has its temperature again.
    EXPECT_NEAR(PotentialTemperature(40, 36.89073, 0, 10000), 40.0, 1e-4);
}

TEST(PotentialTemperature, AtTheReferencePressureIsTheTemperatureAndNaNStaysNaN) {
    EXPECT_EQ(PotentialTemperature(35, 12.5, 0, 0), 12.5);
    EXPECT_TRUE(std::isnan(PotentialTemperature(35, kNaN, 100, 0)));
    EXPECT_TRUE(std::isnan(PotentialTemperature(35, 10, kInf, 0)));
}

}  // namespace
}  // namespace vx
