#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "processing/Layers.h"
#include "support/CastGenerator.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

using test::CastRecipe;

// The pressure (dbar) at a depth (m) by the tests' own UNESCO formula.
double PressureAt(double depth) {
    double lo = 0, hi = 2 * depth + 10;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (ref::UnescoDepth(test::kCastLatitude, mid) < depth ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

CastLayers LayersOf(const CastRecipe& r) {
    Session s;
    test::StoreCasts(s, {test::GenerateCast(r)});
    std::string error;
    const std::optional<SeriesCast> cast = CastOfSeries(s, 1, {}, {}, error);
    EXPECT_TRUE(cast) << error;
    return cast ? LayersOfCast(s, *cast, {}, {}) : CastLayers{};
}

// Water of 35 at 12 degC over water 0.05 kg/m3 denser from 20 m down.
TEST(Layers, AMixedLayerEndsAtADensityStep) {
    const double sigma35 = ref::Density(35, 12, 0);
    const double perSalinity = ref::Density(36, 12, 0) - sigma35;
    const double step = 0.05 / perSalinity;
    ASSERT_NEAR(ref::Density(35 + step, 12, 0) - sigma35, 0.05, 0.001);
    const double stepPressure = PressureAt(20.0);
    CastRecipe r;
    r.LoopAt = 0;
    r.Bottom = 60;
    r.Temperature = [](double) { return 12.0; };
    r.Salinity = [=](double p) { return p < stepPressure ? 35.0 : 35.0 + step; };
    const CastLayers layers = LayersOf(r);
    ASSERT_TRUE(layers.MixedLayerDepth);
    EXPECT_NEAR(*layers.MixedLayerDepth, 20.0, 1.0);
    // The temperature is the same everywhere: no thermocline.
    EXPECT_FALSE(layers.ThermoclineDepth);
    // Sound velocity only grows with depth: no maximum and no minimum.
    EXPECT_FALSE(layers.SonicLayerDepth);
    EXPECT_FALSE(layers.SoundChannelAxis);
}

// A mixed layer to 30 dbar, a weak gradient, a strong one from 50 to 58
// dbar, a slow fall to 400 dbar and uniform water below: the sound velocity
// is greatest at the foot of the mixed layer and least at 400 dbar.
TEST(Layers, ThermoclineSonicLayerAndSoundChannel) {
    const std::function<double(double)> temperature = [](double p) {
        if (p < 30)
            return 15.0;
        if (p < 50)
            return 15.0 - 0.1 * (p - 30);
        if (p < 58)
            return 13.0 - 0.5 * (p - 50);
        if (p < 400)
            return 9.0 - 0.015 * (p - 58);
        return 9.0 - 0.015 * (400 - 58);
    };
    CastRecipe r;
    r.LoopAt = 0;
    r.Bottom = 600;
    r.DescentRate = 1.0;
    r.AscentRate = 5.0;
    r.Temperature = temperature;
    r.Salinity = [](double) { return 35.0; };
    const CastLayers layers = LayersOf(r);

    // The truth on a fine grid, from the tests' own equations.
    double svMax = 0, svMaxDepth = 0, svMin = 1e9, svMinDepth = 0;
    bool pastMaximum = false;
    for (double p = 0.5; p <= 600; p += 0.01) {
        const double sv = ref::SoundVelocity(35, temperature(p), p);
        const double z = ref::UnescoDepth(test::kCastLatitude, p);
        if (!pastMaximum && sv > svMax) {
            svMax = sv;
            svMaxDepth = z;
        } else if (svMax - sv > 0.1) {
            pastMaximum = true;
        }
        if (sv < svMin) {
            svMin = sv;
            svMinDepth = z;
        }
    }
    ASSERT_TRUE(layers.SonicLayerDepth);
    EXPECT_NEAR(*layers.SonicLayerDepth, svMaxDepth, 2.0);
    ASSERT_TRUE(layers.SoundChannelAxis);
    EXPECT_NEAR(*layers.SoundChannelAxis, svMinDepth, 2.0);
    ASSERT_TRUE(layers.ThermoclineDepth);
    EXPECT_GE(*layers.ThermoclineDepth, ref::UnescoDepth(test::kCastLatitude, 50));
    EXPECT_LE(*layers.ThermoclineDepth, ref::UnescoDepth(test::kCastLatitude, 58));
    // The density first grows by 0.03 kg/m3 a little below 30 dbar.
    ASSERT_TRUE(layers.MixedLayerDepth);
    EXPECT_GT(*layers.MixedLayerDepth, ref::UnescoDepth(test::kCastLatitude, 30));
    EXPECT_LT(*layers.MixedLayerDepth, ref::UnescoDepth(test::kCastLatitude, 50));
}

TEST(Layers, ACastThatStaysShallowOrAtTheSurfaceHasNone) {
    CastRecipe shallow;
    shallow.LoopAt = 0;
    shallow.Bottom = 8;  // never reaches the 10 m of the reference density
    const CastLayers a = LayersOf(shallow);
    EXPECT_FALSE(a.MixedLayerDepth);
    CastRecipe surface;
    surface.Bottom = surface.SoakPressure;
    const CastLayers b = LayersOf(surface);
    EXPECT_FALSE(b.MixedLayerDepth || b.ThermoclineDepth || b.SonicLayerDepth ||
                 b.SoundChannelAxis);
}

// Worked by hand: the density at 10 m is 25.01, the limit 25.04; it is
// first passed at 20 m, and 25.04 lies half way from 15 m (25.02) to 20 m
// (25.06): 17.5 m.
TEST(Layers, MixedLayerDepthBetweenSamples) {
    const std::vector<double> z = {0, 5, 10, 15, 20, 25};
    const std::vector<double> sigma = {25, 25, 25.01, 25.02, 25.06, 25.1};
    ASSERT_TRUE(MixedLayerDepth(z, sigma, 10, 0.03));
    EXPECT_NEAR(*MixedLayerDepth(z, sigma, 10, 0.03), 17.5, 1e-9);
    // The reference density between samples: 25.005 at 7.5 m.
    EXPECT_NEAR(*MixedLayerDepth(z, sigma, 7.5, 0.03), 15 + 5 * (25.035 - 25.02) / 0.04, 1e-9);
    // A cast that starts below the reference depth has no reference.
    EXPECT_FALSE(MixedLayerDepth({12, 15, 20}, {25, 25.1, 25.2}, 10, 0.03));
    // A density that never grows enough: none.
    EXPECT_FALSE(MixedLayerDepth(z, {25, 25, 25, 25, 25.01, 25.02}, 10, 0.03));
}

TEST(Layers, SoundVelocityExtremesAtTheEndsDoNotCount) {
    const std::vector<double> z = {1, 2, 3, 4, 5};
    // Falling all the way: the maximum is at the top, the minimum at the foot.
    const std::vector<double> falling = {1500, 1499, 1498, 1497, 1496};
    EXPECT_EQ(SonicLayerDepth(z, falling, 0.1), 1.0);
    EXPECT_FALSE(SoundChannelAxis(z, falling, 0.1));
    // A dip of less than the margin is no channel.
    EXPECT_FALSE(SoundChannelAxis(z, {1500, 1499.95, 1500, 1500.2, 1500.3}, 0.1));
    EXPECT_EQ(SoundChannelAxis(z, {1500, 1499, 1498, 1499, 1500}, 0.1), 3.0);
}

}  // namespace
}  // namespace vx
