#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Session.h"
#include "processing/SeriesQc.h"
#include "support/CastGenerator.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

using test::CastRecipe;
using test::GeneratedCast;

// A profile as a live instrument records it: each temperature and salinity
// carries a small noise of its own (up to 0.003 either way), so no value
// repeats for long; no time in air and no heave loop.
CastRecipe LiveRecipe() {
    CastRecipe r;
    r.AirSeconds = 0;
    r.AirAfterSeconds = 0;
    r.LoopAt = 0;
    r.SensorNoise = 0.003;
    return r;
}

SeriesQc RunQc(const GeneratedCast& cast, const std::vector<QcHandFlag>& hand = {}) {
    Session s;
    test::StoreCasts(s, {cast});
    std::string error;
    const std::optional<SeriesQc> qc = RunSeriesQc(s, 1, QcConfig{}, CastFile{}, hand, error);
    EXPECT_TRUE(qc) << error;
    return qc.value_or(SeriesQc{});
}

constexpr std::array<QcChannel, 4> kStored = {QcChannel::Salinity, QcChannel::Conductivity,
                                              QcChannel::Temperature, QcChannel::Pressure};

// Every flag of the stored channels is pass, except at the samples of
// `allowed` (channel, sample index) where anything goes.
void ExpectPassElsewhere(const SeriesQc& qc, const std::set<std::pair<QcChannel, int>>& allowed) {
    for (const QcChannel c : kStored) {
        ASSERT_TRUE(qc.Has(c)) << QcChannelKey(c);
        for (int k = 0; k < qc.Count(); ++k) {
            if (!allowed.count({c, k})) {
                EXPECT_EQ(qc.Flag(c, k), qcflag::Pass)
                    << QcChannelKey(c) << " at measurement " << qc.Numbers[k];
            }
        }
    }
}

// `sample` and its direct neighbours on the given channels.
std::set<std::pair<QcChannel, int>> Around(int sample, std::initializer_list<QcChannel> channels) {
    std::set<std::pair<QcChannel, int>> out;
    for (const QcChannel c : channels)
        for (int k = sample - 1; k <= sample + 1; ++k)
            out.insert({c, k});
    return out;
}

// A sample of the down-cast, `offset` samples after its first.
int DownSample(const GeneratedCast& g, int offset) {
    return g.Down.First - g.FirstNumber + offset;
}

TEST(SeriesQc, CleanProfileFlagsNothing) {
    const GeneratedCast g = test::GenerateCast(LiveRecipe());
    const SeriesQc qc = RunQc(g);
    ASSERT_EQ(qc.Count(), static_cast<int>(g.Samples.size()));
    ExpectPassElsewhere(qc, {});
    EXPECT_FALSE(qc.Has(QcChannel::Oxygen));  // not in the file: no flags
    EXPECT_EQ(qc.Flag(QcChannel::Oxygen, 3), qcflag::None);
    for (int k = 0; k < qc.Count(); ++k) {
        EXPECT_EQ(qc.Worst(k), qcflag::Pass);
        EXPECT_FALSE(qc.Hidden(k));
    }
}

TEST(SeriesQc, TemperatureSpikeIsFlaggedOnItsOwnSample) {
    GeneratedCast g = test::GenerateCast(LiveRecipe());
    const int at = DownSample(g, 50);
    g.Samples[at].T += 3.0;
    const SeriesQc qc = RunQc(g);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at), qcflag::Fail);  // 3 degrees: above 2
    EXPECT_EQ(qc.TestCounts[static_cast<int>(QcTest::Spike)]
                           [static_cast<int>(QcChannel::Temperature)][qcflag::Fail],
              1);
    // The warm sample is also lighter than the water above it.
    ExpectPassElsewhere(qc, Around(at, {QcChannel::Temperature, QcChannel::Salinity}));
    EXPECT_EQ(qc.Worst(at), qcflag::Fail);
    EXPECT_TRUE(qc.Hidden(at));
}

TEST(SeriesQc, StuckSalinityIsFlaggedOverItsRun) {
    GeneratedCast g = test::GenerateCast(LiveRecipe());
    const int first = DownSample(g, 20);
    for (int k = first; k < first + 20; ++k)
        g.Samples[k].S = g.Samples[first].S;
    const SeriesQc qc = RunQc(g);
    for (int k = first; k < first + 20; ++k)
        EXPECT_EQ(qc.Flag(QcChannel::Salinity, k), qcflag::Fail) << "sample " << k;
    std::set<std::pair<QcChannel, int>> allowed = Around(first, {QcChannel::Salinity});
    for (int k = first; k <= first + 20; ++k)
        allowed.insert({QcChannel::Salinity, k});
    ExpectPassElsewhere(qc, allowed);
}

TEST(SeriesQc, DensityInversionFlagsTemperatureAndSalinityWhereItIs) {
    GeneratedCast g = test::GenerateCast(LiveRecipe());
    const int at = DownSample(g, 70);
    const test::CastSample& above = g.Samples[at - 1];
    test::CastSample& x = g.Samples[at];
    // The temperature that makes this sample 0.05 kg/m3 lighter (at the
    // surface) than the one above it, by the tests' own EOS-80.
    const double target = ref::Density(above.S, above.T, 0) - 0.05;
    double lo = above.T - 5, hi = above.T + 10;
    for (int k = 0; k < 80; ++k) {
        const double mid = (lo + hi) / 2;
        (ref::Density(x.S, mid, 0) > target ? lo : hi) = mid;
    }
    x.T = (lo + hi) / 2;
    const SeriesQc qc = RunQc(g);
    // 0.05 is above the 0.03 kg/m3 of an inversion, below the failing 0.1.
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at), qcflag::Suspect);
    EXPECT_EQ(qc.Flag(QcChannel::Salinity, at), qcflag::Suspect);
    EXPECT_EQ(qc.Flag(QcChannel::Pressure, at), qcflag::Pass);
    ExpectPassElsewhere(qc, {{QcChannel::Temperature, at}, {QcChannel::Salinity, at}});
}

TEST(SeriesQc, MissingValuesAreMissingAndLeaveTheirNeighboursAlone) {
    GeneratedCast g = test::GenerateCast(LiveRecipe());
    const int t = DownSample(g, 30), s = DownSample(g, 60);
    g.Samples[t].T = kMissing;
    g.Samples[s].S = kMissing;
    g.Samples[s + 1].S = kMissing;
    const SeriesQc qc = RunQc(g);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, t), qcflag::Missing);
    EXPECT_EQ(qc.Flag(QcChannel::Salinity, s), qcflag::Missing);
    EXPECT_EQ(qc.Flag(QcChannel::Salinity, s + 1), qcflag::Missing);
    ExpectPassElsewhere(
        qc, {{QcChannel::Temperature, t}, {QcChannel::Salinity, s}, {QcChannel::Salinity, s + 1}});
    EXPECT_EQ(qc.Worst(t), qcflag::Missing);
    EXPECT_FALSE(qc.Hidden(t));
}

TEST(SeriesQc, PressureFallingInTheDownCastIsSuspect) {
    CastRecipe r = LiveRecipe();
    r.LoopAt = 20;  // the heave lifts the instrument 1.5 dbar at 20 dbar
    const GeneratedCast g = test::GenerateCast(r);
    ASSERT_FALSE(g.Loop.Empty());
    const SeriesQc qc = RunQc(g);
    std::set<std::pair<QcChannel, int>> allowed;
    for (int n = g.Loop.First - 1; n <= g.Loop.Last + 1; ++n)
        allowed.insert({QcChannel::Pressure, qc.SampleOf(n)});
    for (int n = g.Loop.First; n <= g.Loop.Last; ++n)
        EXPECT_EQ(qc.Flag(QcChannel::Pressure, qc.SampleOf(n)), qcflag::Suspect) << n;
    ExpectPassElsewhere(qc, allowed);
}

TEST(SeriesQc, HandSetFlagsOverTheTestsAndSurviveARun) {
    GeneratedCast g = test::GenerateCast(LiveRecipe());
    const int at = DownSample(g, 50);
    g.Samples[at].T += 3.0;
    const int spike = g.Number(at), other = g.Number(at + 30);
    // The user clears the spike (but not its density fault on salinity)
    // and fails three temperatures the tests passed.
    const std::vector<QcHandFlag> hand = {
        {QcChannel::Temperature, {other, other + 2}, qcflag::Fail},
        {QcChannel::Temperature, {spike, spike}, qcflag::Pass},
        {QcChannel::Temperature, {other + 2, other + 2}, qcflag::Suspect},
    };
    const SeriesQc qc = RunQc(g, hand);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at), qcflag::Pass);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at + 30), qcflag::Fail);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at + 31), qcflag::Fail);
    EXPECT_EQ(qc.Flag(QcChannel::Temperature, at + 32), qcflag::Suspect);  // the later one wins
    EXPECT_EQ(qc.HandSet[static_cast<int>(QcChannel::Temperature)], 5);
    // The counts per test are those of the tests alone.
    EXPECT_EQ(qc.TestCounts[static_cast<int>(QcTest::Spike)]
                           [static_cast<int>(QcChannel::Temperature)][qcflag::Fail],
              1);
    EXPECT_EQ(qc.ChannelCounts(QcChannel::Temperature)[qcflag::Fail], 2);
}

}  // namespace
}  // namespace vx
