/*
 * Checks binning of generated CTD casts against means worked out directly from the generator's
 * samples. BinCast averages the kept samples of one cast part into bins of pressure or depth and
 * writes them as a new session with a row key and count for each bin. BinSamples is the plain
 * binning of keys and value columns. BinnedCsv writes the binned session, with derived channels
 * worked out from the averaged values. BinEverySeries bins every series into one set.
 * TarePressures takes an offset off each cast's pressures.
 */
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "processing/BinnedCast.h"
#include "processing/BinnedCsv.h"
#include "processing/BinnedSet.h"
#include "processing/Binning.h"
#include "support/CastGenerator.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

using test::CastRecipe;
using test::GeneratedCast;

// The bins the test expects: every sample the filter keeps, by the bin
// numbering of the issue (1 dbar centred on whole values).
struct Expected {
    // Sums while samples are gathered, then turned into means.
    int count = 0;
    double P = 0, T = 0, S = 0, C = 0;
    double seconds = 0;  // mean time after the start
};

// The bin of a sample is floor(P / size + 0.5), so bins are centred on multiples of size. At size
// 1, 2.49 falls in bin 2 and 2.5 in bin 3. The sample index is added up as its seconds after the
// start.
template <typename Keep>
std::map<int, Expected> MeansOf(const GeneratedCast& c, double size, Keep keep) {
    std::map<int, Expected> bins;
    for (std::size_t i = 0; i < c.Samples.size(); ++i) {
        // keep is given the generator's measurement number, not the sample index.
        if (!keep(c.Number(i)))
            continue;
        const test::CastSample& x = c.Samples[i];
        Expected& e = bins[static_cast<int>(std::floor(x.P / size + 0.5))];
        ++e.count;
        e.P += x.P;
        e.T += x.T;
        e.S += x.S;
        e.C += x.C;
        e.seconds += static_cast<double>(i);
    }
    // std::map iterates in ascending bin order, which is the order of the binned rows.
    for (auto& [bin, e] : bins) {
        e.P /= e.count;
        e.T /= e.count;
        e.S /= e.count;
        e.C /= e.count;
        e.seconds /= e.count;
    }
    return bins;
}

struct Binned {
    Session out;
    BinnedRows rows;
};

// Cuts series 1 into a cast and bins it. An ASSERT failure here returns only from this helper, so
// the calling test goes on.
void Bin(Session& s, const BinOptions& o, const CastOptions& co, Binned& b) {
    std::string error;
    const std::optional<SeriesCast> cast = CastOfSeries(s, 1, co, {}, error);
    ASSERT_TRUE(cast) << error;
    ASSERT_TRUE(BinCast(s, *cast, o, co, b.out, b.rows, error)) << error;
}

// The generator's measurement n was taken n - 1 seconds after
// 2026-05-14 08:30:00.
const TDateTime kStart = EncodeDateTime({2026, 5, 14, 8, 30, 0, 0}).value_or(0.0);

// Each output row must match its bin in order: key = bin × size, count, MeasNo numbered from 1,
// and means within 1e-9. The stored time is a whole second. It may lie up to half a second from
// the exact mean, because a mean of two seconds lies half way between them.
void ExpectBins(const Binned& b, const std::map<int, Expected>& expected, double size) {
    ASSERT_EQ(b.rows.Key.size(), expected.size());
    ASSERT_EQ(b.out.Store.Count(), static_cast<int>(expected.size()));
    std::size_t k = 0;
    for (const auto& [bin, e] : expected) {
        SCOPED_TRACE("bin " + std::to_string(bin));
        EXPECT_NEAR(b.rows.Key[k], bin * size, 1e-9);
        EXPECT_EQ(b.rows.Count[k], e.count);
        const MeasRecord& r = b.out.Store.RecordAt(static_cast<int>(k));
        EXPECT_EQ(r.MeasNo, static_cast<int>(k + 1));
        EXPECT_NEAR(r.Pressure, e.P, 1e-9);
        EXPECT_NEAR(r.Temperature, e.T, 1e-9);
        EXPECT_NEAR(r.Salinity, e.S, 1e-9);
        EXPECT_NEAR(r.Conductivity, e.C, 1e-9);
        // The mean time, to the second (a mean of two seconds lies half way).
        const std::optional<TDateTime> t = b.out.Store.DateTimeOf(static_cast<int>(k));
        ASSERT_TRUE(t);
        const double seconds = (*t - kStart) * kSecondsPerDay;
        EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
        EXPECT_NEAR(seconds, e.seconds, 0.501);
        ++k;
    }
}

TEST(Binning, TheDownCastWithoutItsLoopIsAveragedIntoWholeDecibarBins) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    Session s;
    test::StoreCasts(s, {truth});
    // Only the samples shallower than the deepest so far are loops here, so
    // the generator's loop is exactly what is left out.
    CastOptions co;
    // With no minimum descent rate, only loop samples are dropped, so the expected filter is the
    // down-cast minus the loop.
    co.MinDescentRate = 0;
    for (const double size : {1.0, 2.0}) {
        SCOPED_TRACE("size " + std::to_string(size));
        BinOptions o;
        o.Size = size;
        Binned b;
        Bin(s, o, co, b);
        ExpectBins(
            b,
            MeansOf(truth, size,
                    [&](int n) { return truth.Down.Contains(n) && !truth.Loop.Contains(n); }),
            size);
    }
}

TEST(Binning, TheUpCastAndDepthBins) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    Session s;
    test::StoreCasts(s, {truth});
    BinOptions up;
    // The up-cast is taken with default cast options.
    up.Cast = CastPick::Up;
    Binned b;
    Bin(s, up, {}, b);
    // The ascent is steady: every sample of it is kept.
    ExpectBins(b, MeansOf(truth, 1.0, [&](int n) { return truth.Up.Contains(n); }), 1.0);

    // Depth bins by the UNESCO formula at the series' latitude (the depth
    // choice is pressure).
    BinOptions depth;
    // Depth bins of 5 m. The expected counts use the UNESCO depth of each kept down-cast sample at
    // the cast latitude, and the keys are exact multiples of 5.
    depth.By = BinAxis::Depth;
    depth.Size = 5;
    CastOptions co;
    co.MinDescentRate = 0;
    Binned d;
    Bin(s, depth, co, d);
    std::map<int, int> counts;
    for (std::size_t i = 0; i < truth.Samples.size(); ++i)
        if (truth.Down.Contains(truth.Number(i)) && !truth.Loop.Contains(truth.Number(i)))
            ++counts[static_cast<int>(
                std::floor(ref::UnescoDepth(test::kCastLatitude, truth.Samples[i].P) / 5 + 0.5))];
    ASSERT_EQ(d.rows.Key.size(), counts.size());
    std::size_t k = 0;
    for (const auto& [bin, count] : counts) {
        EXPECT_EQ(d.rows.Key[k], bin * 5.0);
        EXPECT_EQ(d.rows.Count[k], count) << "depth bin " << bin * 5;
        ++k;
    }
    // Depth binning must leave the session's DepthType as it was, 0.
    EXPECT_EQ(s.Settings.DepthType, 0);  // the session's choice is back
}

TEST(Binning, BinsAreCentredOnWholeValuesAndEmptyOnesAreLeftOut) {
    // At size 1: 0.49 and -0.5 fall in bin 0, 0.5 and 1.49 in bin 1, 3.2 in bin 3, and the NaN key
    // is dropped. Bin 0 counts the sample whose value is NaN but averages only the value 1.
    const std::vector<double> keys = {0.49, 0.5, 1.49, 3.2, NAN, -0.5};
    const std::vector<double> values = {1, 2, 3, 4, 5, NAN};
    const BinTable one = BinSamples(keys, {&values}, 1.0);
    EXPECT_EQ(one.Centre, (std::vector<double>{0, 1, 3}));  // -0.5 is in bin 0, 2 is empty
    EXPECT_EQ(one.Count, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(one.Mean[0][0], 1.0);  // the sample without a value is counted, not averaged
    EXPECT_EQ(one.Mean[0][1], 2.5);
    EXPECT_EQ(one.Mean[0][2], 4.0);

    // At size 2, floor(k / 2 + 0.5) puts 0.49, 0.5 and -0.5 in centre 0, 1.49 in centre 2 and 3.2
    // in centre 4.
    const BinTable two = BinSamples(keys, {&values}, 2.0);
    EXPECT_EQ(two.Centre, (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(two.Count, (std::vector<int>{3, 1, 1}));  // 1.49 lies in [1, 3), 3.2 in [3, 5)

    // Keys far apart are put in order all the same.
    const std::vector<double> far = {5000.2, 0.1, 5000.4};
    // At size 0.5: 0.1 goes to 0, 5000.2 to 5000 and 5000.4 to 5000.5. The centres come out
    // sorted. A size of 0 gives no bins at all.
    const BinTable sparse = BinSamples(far, {&far}, 0.5);
    EXPECT_EQ(sparse.Centre, (std::vector<double>{0, 5000, 5000.5}));
    EXPECT_TRUE(BinSamples(keys, {&values}, 0).Centre.empty());
}

// A bin holding water at 0 and at 30 degC: its density is that of the
// averaged salinity, temperature and pressure, well away from the mean of
// the two densities.
TEST(Binning, DerivedChannelsComeFromTheAveragedValues) {
    CastRecipe r;
    // The temperature step lies between 5.0 and 5.2 dbar, so both samples fall in the 5 dbar bin
    // with temperatures of 0 and 30.
    r.Temperature = [](double p) { return p < 5.1 ? 0.0 : 30.0; };
    r.Salinity = [](double) { return 35.0; };
    const GeneratedCast c = test::CastOfPressures({0.5, 1, 2, 3, 4, 5.0, 5.2, 6, 7, 8, 9, 10}, r);
    Session s;
    test::StoreCasts(s, {c});
    CastOptions co;
    co.MinDescentRate = 0;
    Binned b;
    Bin(s, {}, co, b);
    ChannelCatalogue cat;
    cat.SelectEntries(b.out);
    const std::string csv = BinnedCsv(b.out, cat, b.rows);
    std::istringstream lines(csv);
    std::string header, row;
    std::getline(lines, header);
    // Each CSV line ends in \r\n, and getline leaves the \r on.
    EXPECT_EQ(header, "pressure,count,Sal.,Cond.,Temp,Density,Press\r");
    const test::CastSample& x = c.Samples[5];
    const test::CastSample& y = c.Samples[6];
    const double P = (x.P + y.P) / 2, T = (x.T + y.T) / 2;
    bool found = false;
    while (std::getline(lines, row)) {
        // The row of the 5 dbar bin; it starts with its key.
        if (row.rfind("5,", 0) != 0)
            continue;
        found = true;
        std::vector<std::string> f;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');)
            f.push_back(cell);
        ASSERT_EQ(f.size(), 7u);
        // Columns: key, count, salinity, conductivity, temperature, density less 1000, and
        // pressure. The bin holds the two samples across the step.
        EXPECT_EQ(f[1], "2");
        EXPECT_NEAR(std::stod(f[4]), T, 0.0005);
        const double density = ref::Density(35.0, T, P) - 1000.0;
        EXPECT_NEAR(std::stod(f[5]), density, 0.0005);
        const double meanOfDensities =
            (ref::Density(35.0, x.T, x.P) + ref::Density(35.0, y.T, y.P)) / 2 - 1000.0;
        // The density of the averaged values must differ from the mean of the two densities by
        // more than 0.5.
        EXPECT_GT(std::fabs(std::stod(f[5]) - meanOfDensities), 0.5);
        EXPECT_NEAR(std::stod(f[6]), P, 0.005);
    }
    EXPECT_TRUE(found) << csv;
}

TEST(Binning, APartThatIsAbsentIsSaid) {
    CastRecipe surface;
    // A bottom at the soak pressure gives a cast that never goes deeper, so it has no down-cast to
    // bin.
    surface.Bottom = surface.SoakPressure;
    Session s;
    test::StoreCasts(s, {test::GenerateCast(surface)});
    std::string error;
    const std::optional<SeriesCast> cast = CastOfSeries(s, 1, {}, {}, error);
    ASSERT_TRUE(cast);
    Session out;
    BinnedRows rows;
    EXPECT_FALSE(BinCast(s, *cast, {}, {}, out, rows, error));
    EXPECT_EQ(error, "the cast has no down-cast");
}

// Two casts, one series each, as the generator makes them.
struct TwoCasts {
    GeneratedCast first, second;
    Session s;
    TwoCasts(CastRecipe a, CastRecipe b) {
        first = test::GenerateCast(a);
        // The second cast's measurements are numbered on from the first cast's last one.
        second = test::GenerateCast(b, static_cast<int>(first.Samples.size()) + 1);
        test::StoreCasts(s, {first, second});
    }
};

TEST(BinnedSet, EverySeriesIsBinnedIntoOneSetWithASeriesPerCast) {
    CastRecipe a, b;
    a.Bottom = 30;
    b.Bottom = 50;
    b.Seed = 2;
    TwoCasts casts(a, b);
    CastOptions co;
    co.MinDescentRate = 0;
    Session out;
    BinnedSet set;
    std::string error;
    ASSERT_TRUE(BinEverySeries(casts.s, CastFile{}, co, BinOptions{}, {}, Interpolation::Linear,
                               out, set, error))
        << error;
    // The first cast against the generator's truth; the second as binning
    // it alone gives it (its own tests hold that to the truth), moved to
    // follow the first.
    const std::map<int, Expected> one = MeansOf(casts.first, 1.0, [&casts](int n) {
        return casts.first.Down.Contains(n) && !casts.first.Loop.Contains(n);
    });
    Binned alone;
    const std::optional<SeriesCast> second = CastOfSeries(casts.s, 2, co, {}, error);
    ASSERT_TRUE(second &&
                BinCast(casts.s, *second, BinOptions{}, co, alone.out, alone.rows, error));
    // Both casts have bins, so the output holds two series. The second starts at record n1 + 1 in
    // both RecordPos and StartMeasNo, which are numbered from 1.
    const int n1 = static_cast<int>(one.size()), n2 = alone.out.Store.Count();
    ASSERT_EQ(out.Store.RefCount, 2);
    ASSERT_EQ(out.Store.Count(), n1 + n2);
    EXPECT_EQ(out.Store.Ref(1).RecordPos, 1);
    EXPECT_EQ(out.Store.Ref(2).RecordPos, n1 + 1);
    EXPECT_EQ(out.Store.Ref(2).StartMeasNo, n1 + 1);
    EXPECT_NEAR(out.Store.Ref(2).StartLat, alone.out.Store.Ref(1).StartLat, 1e-12);
    std::vector<int> counts;
    int k = 0;
    for (const auto& [bin, e] : one) {
        SCOPED_TRACE("row " + std::to_string(k));
        const MeasRecord& r = out.Store.RecordAt(k);
        EXPECT_EQ(r.MeasNo, k + 1);
        EXPECT_NEAR(r.Pressure, e.P, 1e-9);
        EXPECT_NEAR(r.Temperature, e.T, 1e-9);
        counts.push_back(e.count);
        ++k;
    }
    // The second series' rows equal those of binning it alone, with only the MeasNo renumbered to
    // follow the first series.
    for (int i = 0; i < n2; ++i, ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        const MeasRecord& r = out.Store.RecordAt(k);
        EXPECT_EQ(r.MeasNo, k + 1);
        EXPECT_EQ(r.Pressure, alone.out.Store.RecordAt(i).Pressure);
        EXPECT_EQ(r.Salinity, alone.out.Store.RecordAt(i).Salinity);
        counts.push_back(alone.rows.Count[static_cast<std::size_t>(i)]);
    }
    // RowCounts holds one sample count for each output row, across both series.
    EXPECT_EQ(set.RowCounts, counts);
    EXPECT_TRUE(set.Notes.empty());
    EXPECT_EQ(set.Processing,
              "1 dbar pressure bins of the down-cast of each series (loops left out)");
}

TEST(BinnedSet, ASeriesWithoutTheCastPartIsLeftOutAndNamed) {
    CastRecipe a, b;
    // A cast that starts at the bottom has no down-cast. Its series is skipped with a note that
    // names it, and the other series is still binned.
    b.StartAtBottom = true;  // no down-cast
    TwoCasts casts(a, b);
    Session out;
    BinnedSet set;
    std::string error;
    ASSERT_TRUE(BinEverySeries(casts.s, CastFile{}, CastOptions{}, BinOptions{}, {},
                               Interpolation::Linear, out, set, error));
    EXPECT_EQ(out.Store.RefCount, 1);
    ASSERT_EQ(set.Notes.size(), 1u);
    EXPECT_EQ(set.Notes[0], "series 2: the cast has no down-cast");

    // When no series can be binned, the call fails and returns the series' own error.
    TwoCasts neither(b, b);
    EXPECT_FALSE(BinEverySeries(neither.s, CastFile{}, CastOptions{}, BinOptions{}, {},
                                Interpolation::Linear, out, set, error));
    EXPECT_EQ(error, "the cast has no down-cast");
}

TEST(BinnedSet, TareTakesEachCastsPressureInAirOrAFixedOffset) {
    CastRecipe a, b;
    // With no noise, a tared pressure equals the generated one less the offset, exactly. In air
    // mode each cast loses its own offset in air; in fixed mode both lose the given 0.5.
    a.Noise = b.Noise = 0;
    a.PressureOffset = 0.12;
    b.PressureOffset = 0.3;
    for (const TareMode mode : {TareMode::AirBefore, TareMode::Fixed}) {
        SCOPED_TRACE(mode == TareMode::Fixed ? "fixed" : "air");
        TwoCasts casts(a, b);
        std::vector<std::string> notes;
        TarePressures(casts.s, CastOptions{}, mode, 0.5, notes);
        EXPECT_TRUE(notes.empty());
        int i = 0;
        for (const GeneratedCast* c : {&casts.first, &casts.second}) {
            const double offset = mode == TareMode::Fixed ? 0.5 : c == &casts.first ? 0.12 : 0.3;
            for (const test::CastSample& x : c->Samples)
                EXPECT_NEAR(casts.s.Store.RecordAt(i++).Pressure, x.P - offset, 1e-9);
        }
    }
    // A cast that starts in water has no pressure in air: it keeps its pressures.
    CastRecipe wet = a;
    // Without time in air there is nothing to tare from: a note names the series and its pressures
    // stay as generated.
    wet.AirSeconds = 0;
    TwoCasts casts(wet, b);
    std::vector<std::string> notes;
    TarePressures(casts.s, CastOptions{}, TareMode::AirBefore, 0, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "series 1: no pressure in air before the cast, no tare");
    EXPECT_NEAR(casts.s.Store.RecordAt(0).Pressure, casts.first.Samples[0].P, 1e-9);
}

}  // namespace
}  // namespace vx
