// The quality step of batch processing against a spike the test put into a
// generated cast: the failed value made missing before binning, and the
// flags of the bins and standard levels made from the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "processing/QcBatch.h"
#include "processing/SeriesCast.h"
#include "support/CastGenerator.h"

namespace vx {
namespace {

using namespace qcflag;

// Index of the temperature channel into per-channel arrays such as a SeriesQc's Flags, used below
// to size the binned temperature flags.
constexpr int kT = static_cast<int>(QcChannel::Temperature);

// Each test starts from one generated cast with no heave loop and small sensor noise, with one
// down-cast temperature raised by 4 degrees; spike is that sample's index into Samples and
// spikeBin is the whole-dbar bin its pressure rounds to.
class QcBatch : public ::testing::Test {
  protected:
    test::GeneratedCast g;
    int spike = 0;  // sample (= record) index
    int spikeBin = 0;
    CastOptions co;

    void SetUp() override {
        test::CastRecipe r;
        r.LoopAt = 0;
        r.SensorNoise = 0.003;
        g = test::GenerateCast(r);
        // Down.First is a measurement number; subtracting FirstNumber turns it into an index into
        // Samples, here the 40th sample after the down-cast's first.
        spike = g.Down.First - g.FirstNumber + 40;
        g.Samples[spike].T += 4.0;
        // Rounds half up to the nearest whole dbar, the same rule Bins uses, so a pressure of
        // 12.49 lands in bin 12 and 12.5 lands in bin 13.
        spikeBin = static_cast<int>(std::floor(g.Samples[spike].P + 0.5));
        co.MinDescentRate = 0;  // every down-cast sample is binned
    }
    // The generator's 1 dbar bins of the down-cast: bin -> (row, mean T of
    // the samples kept by `keep`).
    template <typename Keep>
    std::map<int, std::pair<int, double>> Bins(Keep keep) const {
        // Keyed by bin; std::map keeps bins in ascending pressure, so the row numbers given below
        // count up from the shallowest bin.
        std::map<int, std::pair<double, int>> sums;
        for (int n = g.Down.First; n <= g.Down.Last; ++n) {
            const int k = n - g.FirstNumber;
            // The entry is made before keep is asked, so every bin the down-cast reaches gets a
            // row whether or not any of its samples is kept.
            auto& [sum, count] = sums[static_cast<int>(std::floor(g.Samples[k].P + 0.5))];
            if (keep(k)) {
                sum += g.Samples[k].T;
                ++count;
            }
        }
        std::map<int, std::pair<int, double>> out;
        int row = 0;
        // A bin's row is its position in ascending order, and its value is the mean of the kept
        // temperatures, sum over count.
        for (const auto& [bin, s] : sums)
            out[bin] = {row++, s.first / s.second};
        return out;
    }
    // Runs every quality test with default thresholds and empty QC and cast files; EXPECT rather
    // than ASSERT lets a failure still hand back whatever flags were made.
    std::vector<SeriesQc> Flags(Session& s) {
        std::vector<SeriesQc> flags;
        std::string error;
        EXPECT_TRUE(TestEverySeries(s, QcConfig{}, QcFile{}, CastFile{}, co, flags, error))
            << error;
        return flags;
    }
    // An ASSERT failure here returns from this helper only, so the caller goes on with whatever
    // out and set hold; an empty levels list bins by size, and a non-empty one asks for those
    // standard levels.
    void BinAll(Session& s, Session& out, BinnedSet& set, const std::vector<double>& levels = {}) {
        std::string error;
        ASSERT_TRUE(BinEverySeries(s, CastFile{}, co, BinOptions{}, levels, Interpolation::Linear,
                                   out, set, error))
            << error;
    }
};

TEST_F(QcBatch, ABinTakesTheWorstFlagOfItsSamples) {
    Session s;
    test::StoreCasts(s, {g});
    const std::vector<SeriesQc> flags = Flags(s);
    ASSERT_EQ(flags.size(), 1u);
    // The 4-degree spike must fail on its own before the binned flags can be checked against it.
    ASSERT_EQ(flags[0].Flag(QcChannel::Temperature, spike), Fail);
    Session out;
    BinnedSet set;
    BinAll(s, out, set);
    // QcDrop::None drops nothing, so every sample's flag reaches its bin, the spike's flag
    // included.
    const std::vector<SeriesQc> rows = QcOfBinnedRows(out, set, flags, QcDrop::None);
    ASSERT_EQ(rows.size(), 1u);
    const auto bins = Bins([](int) { return true; });
    ASSERT_EQ(rows[0].Count(), static_cast<int>(bins.size()));
    for (const auto& [bin, row] : bins) {
        SCOPED_TRACE("bin " + std::to_string(bin));
        const uint8_t t = rows[0].Flag(QcChannel::Temperature, row.first);
        // Only the spike's bin may take Fail; other bins may be NotEvaluated where their samples
        // were, such as at the cast's ends.
        if (bin == spikeBin)
            EXPECT_EQ(t, Fail);
        else
            EXPECT_TRUE(t == Pass || t == NotEvaluated) << int(t);
        // Nothing was dropped, so the binned temperature is the plain mean of all its samples, the
        // spike included.
        EXPECT_NEAR(out.Store.RecordAt(row.first).Temperature, row.second, 1e-9);
    }
}

TEST_F(QcBatch, AFailedValueIsMadeMissingAndLeftOutOfItsBin) {
    Session s;
    test::StoreCasts(s, {g});
    const std::vector<SeriesQc> flags = Flags(s);
    // Counts Fail flags over every channel, because dropping with QcDrop::Fail makes each of them
    // missing, not just the temperature spike.
    int fails = 0;
    for (const QcChannel c : kQcChannels)
        for (int k = 0; k < flags[0].Count(); ++k)
            fails += flags[0].Flag(c, k) == Fail;
    EXPECT_EQ(DropFlaggedValues(s, flags, QcDrop::Fail), fails);
    // The spike becomes kMissing in the stored records, while the next sample keeps its generated
    // value.
    EXPECT_EQ(s.Store.RecordAt(spike).Temperature, kMissing);
    EXPECT_NEAR(s.Store.RecordAt(spike + 1).Temperature, g.Samples[spike + 1].T, 1e-9);

    Session out;
    BinnedSet set;
    BinAll(s, out, set);
    const std::vector<SeriesQc> rows = QcOfBinnedRows(out, set, flags, QcDrop::Fail);
    // The spike's bin: the mean of its other samples, with their flag.
    const auto bins = Bins([this](int k) { return k != spike; });
    const auto [row, mean] = bins.at(spikeBin);
    EXPECT_NEAR(out.Store.RecordAt(row).Temperature, mean, 1e-9);
    const uint8_t t = rows[0].Flag(QcChannel::Temperature, row);
    EXPECT_TRUE(t == Pass || t == NotEvaluated) << int(t);
    // The spike's bin is still there because its other samples fill it, so the row count matches
    // the bin count.
    EXPECT_EQ(rows[0].Flags[kT].size(), bins.size());
}

TEST_F(QcBatch, AStandardLevelTakesTheFlagsOfTheBinsEitherSide) {
    Session s;
    test::StoreCasts(s, {g});
    const std::vector<SeriesQc> flags = Flags(s);
    // Half a bin below the spike's, and between two clean bins further down.
    const double near = spikeBin + 0.5, far = spikeBin + 10.5;
    Session out;
    BinnedSet set;
    BinAll(s, out, set, {near, far});
    ASSERT_EQ(out.Store.Count(), 2);
    const std::vector<SeriesQc> rows = QcOfBinnedRows(out, set, flags, QcDrop::None);
    // Level 0 is interpolated from the spike's bin and the bin after it, so it takes the worse of
    // their flags, Fail.
    EXPECT_EQ(rows[0].Flag(QcChannel::Temperature, 0), Fail);
    const uint8_t t = rows[0].Flag(QcChannel::Temperature, 1);
    EXPECT_TRUE(t == Pass || t == NotEvaluated) << int(t);
}

TEST(QcBatchCasts, ThePressureTestFindsTheDownCastWithTheOptionsGiven) {
    test::CastRecipe r;  // with its heave loop: pressures that fall back
    const test::GeneratedCast g = test::GenerateCast(r);
    // Counts the Suspect pressure flags on the one series after every test has run with the given
    // cast options; the empty check keeps a failed run from indexing flags[0].
    const auto suspectPressures = [&g](const CastOptions& options) {
        Session s;
        test::StoreCasts(s, {g});
        std::vector<SeriesQc> flags;
        std::string error;
        EXPECT_TRUE(TestEverySeries(s, QcConfig{}, QcFile{}, CastFile{}, options, flags, error));
        int n = 0;
        for (int k = 0; !flags.empty() && k < flags[0].Count(); ++k)
            n += flags[0].Flag(QcChannel::Pressure, k) == Suspect;
        return n;
    };
    // Default options find the down-cast, and the heave loop's falling pressures are flagged
    // Suspect there.
    EXPECT_GT(suspectPressures(CastOptions{}), 0);
    // Every sample taken for one in air: no down-cast, nothing to flag.
    CastOptions allInAir;
    allInAir.AirSalinityBelow = 100;
    EXPECT_EQ(suspectPressures(allInAir), 0);
}

// Suspect also drops Fail, the worse flag; Missing and NotEvaluated are not dropped in any case
// here, and None drops nothing.
TEST(QcDrop, WhichFlagsAValueIsDroppedBy) {
    struct Case {
        QcDrop drop;
        uint8_t flag;
        bool dropped;
    } cases[] = {
        {QcDrop::None, Fail, false},
        {QcDrop::Fail, Fail, true},
        {QcDrop::Fail, Suspect, false},
        {QcDrop::Suspect, Suspect, true},
        {QcDrop::Suspect, Fail, true},
        {QcDrop::Suspect, Missing, false},
        {QcDrop::Suspect, NotEvaluated, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DroppedBy(c.flag, c.drop), c.dropped) << int(c.flag);
}

}  // namespace
}  // namespace vx
