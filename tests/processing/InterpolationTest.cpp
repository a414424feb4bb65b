/*
 * Tests the interpolation methods used for standard levels. Linear and PCHIP are checked against
 * values worked by hand, then for monotone steps and straight lines. Method names are checked in
 * both directions, and levels are interpolated from a binned generated cast. Interpolate returns
 * NaN outside the data and passes over points with no value. InterpolateBins keeps only the levels
 * that fall within the binned cast and fails when none do.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "processing/BinnedCast.h"
#include "processing/LevelInterpolation.h"
#include "support/CastGenerator.h"

namespace vx {
namespace {

TEST(Interpolation, LinearFollowsTheLineBetweenPointsAndNeverExtrapolates) {
    // Hand values: 1.5 lies half way from (1, 10) to (2, 20), giving 15; 3 lies half way from (2,
    // 20) to (4, 0), giving 10; 0.5 and 4.5 lie outside 1..4, giving NaN.
    const std::vector<double> x = {1, 2, 4}, y = {10, 20, 0};
    const std::vector<double> got =
        Interpolate(x, y, {0.5, 1, 1.5, 3, 4, 4.5}, Interpolation::Linear);
    EXPECT_TRUE(std::isnan(got[0]));
    EXPECT_EQ(got[1], 10);
    EXPECT_EQ(got[2], 15);
    EXPECT_EQ(got[3], 10);
    EXPECT_EQ(got[4], 0);
    EXPECT_TRUE(std::isnan(got[5]));
    // A point without a value is passed over.
    const std::vector<double> gap =
        Interpolate({1, 2, 3}, {10, NAN, 30}, {2}, Interpolation::Linear);
    EXPECT_EQ(gap[0], 20);
}

// Worked by hand for the points (0, 0), (1, 1), (2, 4): the secant slopes
// are 1 and 3, the slope at x = 1 their weighted harmonic mean
// 6 / (3/1 + 3/3) = 1.5, at the ends the three-point estimates 0 and 4;
// the Hermite cubic at the middle of each interval gives
// 0/2 + 1/2 + (0 - 1.5) / 8 = 0.3125 and 1/2 + 4/2 + (1.5 - 4) / 8 = 2.1875.
TEST(Interpolation, PchipMatchesAWorkedExample) {
    const std::vector<double> got =
        Interpolate({0, 1, 2}, {0, 1, 4}, {0, 0.5, 1, 1.5, 2}, Interpolation::Pchip);
    EXPECT_NEAR(got[0], 0, 1e-12);
    EXPECT_NEAR(got[1], 0.3125, 1e-12);
    EXPECT_NEAR(got[2], 1, 1e-12);
    EXPECT_NEAR(got[3], 2.1875, 1e-12);
    EXPECT_NEAR(got[4], 4, 1e-12);
}

TEST(Interpolation, PchipKeepsAStepMonotoneWithoutOvershoot) {
    const std::vector<double> x = {0, 1, 2, 3, 4, 5}, y = {0, 0, 0, 1, 1, 1};
    std::vector<double> levels;
    // 101 levels from 0 to 5 in steps of 0.05 cover the whole step.
    for (int k = 0; k <= 100; ++k)
        levels.push_back(k * 0.05);
    const std::vector<double> got = Interpolate(x, y, levels, Interpolation::Pchip);
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_GE(got[k], 0.0) << levels[k];
        EXPECT_LE(got[k], 1.0) << levels[k];
        if (k > 0) {
            EXPECT_GE(got[k], got[k - 1]) << levels[k];
        }
    }
    // A straight line stays straight.
    const std::vector<double> line =
        Interpolate({0, 1, 3, 6}, {1, 3, 7, 13}, {0.5, 2, 4.5}, Interpolation::Pchip);
    EXPECT_NEAR(line[0], 2, 1e-12);
    EXPECT_NEAR(line[1], 5, 1e-12);
    EXPECT_NEAR(line[2], 10, 1e-12);
}

TEST(Interpolation, NamesAreRecorded) {
    EXPECT_STREQ(InterpolationName(Interpolation::Linear), "linear");
    EXPECT_STREQ(InterpolationName(Interpolation::Pchip), "pchip");
    // Names are matched in any letter case.
    EXPECT_EQ(InterpolationNamed("PCHIP"), Interpolation::Pchip);
    EXPECT_EQ(InterpolationNamed("Linear"), Interpolation::Linear);
    // An unknown name gives an empty result, not a default method.
    EXPECT_FALSE(InterpolationNamed("spline"));
}

// The generated cast's temperature falls linearly below 15 dbar: a level
// interpolated from the bins lies on that line.
TEST(Interpolation, BinsToStandardLevels) {
    const test::CastRecipe recipe;
    const test::GeneratedCast c = test::GenerateCast(recipe);
    Session s;
    test::StoreCasts(s, {c});
    std::string error;
    const std::optional<SeriesCast> cast = CastOfSeries(s, 1, {}, {}, error);
    ASSERT_TRUE(cast) << error;
    Session binned, levels;
    BinnedRows bins, rows;
    // Bins the detected cast with default settings.
    ASSERT_TRUE(BinCast(s, *cast, {}, {}, binned, bins, error)) << error;
    for (const Interpolation m : {Interpolation::Linear, Interpolation::Pchip}) {
        ASSERT_TRUE(InterpolateBins(binned, bins, {0, 5, 10.5, 30, 49, 60}, m, levels, rows, error))
            << error;
        // 0 and 60 lie outside the binned pressures and are left out instead of extrapolated.
        ASSERT_EQ(rows.Key, (std::vector<double>{5, 10.5, 30, 49}));  // 0 and 60 lie outside
        EXPECT_EQ(rows.Interpolated, m);
        ASSERT_EQ(levels.Store.Count(), 4);
        for (int k = 0; k < 4; ++k) {
            const MeasRecord& r = levels.Store.RecordAt(k);
            EXPECT_EQ(r.Pressure, rows.Key[k]);
            // The recipe's profiles are evaluated at the level less the recipe's pressure offset.
            const double truePressure = rows.Key[k] - recipe.PressureOffset;
            EXPECT_NEAR(r.Temperature, recipe.Temperature(truePressure), 0.01) << rows.Key[k];
            EXPECT_NEAR(r.Salinity, recipe.Salinity(truePressure), 0.001) << rows.Key[k];
        }
    }
    // A level below the cast's 50 dbar bottom leaves nothing to interpolate, so the call fails
    // with a message.
    EXPECT_FALSE(InterpolateBins(binned, bins, {100}, Interpolation::Linear, levels, rows, error));
    EXPECT_EQ(error, "no standard level lies within the binned cast");
}

}  // namespace
}  // namespace vx
