// The values of one measurement: derived values need their inputs, and a
// live download takes 760 mm Hg and its own channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SmallCast.h"
#include "multigraph/CurveValues.h"
#include "seawater/SeriesEquations.h"
#include "support/GswReference.h"

namespace vx {
namespace {

double At(const CurveValues& v, Curve c) {
    return v[CurveIndex(c)];
}

TEST(CurveValues, FromTheFile) {
    test::SmallCast f;
    const MeasRecord& r = f.s.Store.RecordAt(3);
    const CurveValues v = CurveValuesAt(f.s, 3, FileContext(f.s));
    EXPECT_DOUBLE_EQ(At(v, Curve::Depth), 3) << "pressure as depth";
    EXPECT_DOUBLE_EQ(At(v, Curve::Salinity), r.Salinity);
    EXPECT_DOUBLE_EQ(At(v, Curve::Conductivity), r.Conductivity);
    EXPECT_DOUBLE_EQ(At(v, Curve::Temperature), r.Temperature);
    EXPECT_DOUBLE_EQ(At(v, Curve::SoundVel), r.SoundVel);
    EXPECT_DOUBLE_EQ(At(v, Curve::OxygenSat), 92);
    EXPECT_DOUBLE_EQ(At(v, Curve::OxygenConc), OxygenConcentration(f.s, 3));
    EXPECT_DOUBLE_EQ(At(v, Curve::Density),
                     MeasurementDensity(f.s, r.Salinity, r.Temperature, r.Pressure));
    EXPECT_EQ(At(v, Curve::Optional1), kMissing) << "the file has no optional channel";
    EXPECT_EQ(At(CurveValuesAt(f.s, 99, FileContext(f.s)), Curve::Depth), kMissing)
        << "outside the store";
}

TEST(CurveValues, DerivedValuesOfMissingInputsAreMissing) {
    struct Case {
        const char* legend;
        void (*spoil)(test::SmallCast&);
        std::vector<Curve> missing;
    };
    const Case cases[] = {
        {"no temperature",
         [](test::SmallCast& f) { f.s.Store.RecordAt(3).Temperature = kMissing; },
         {Curve::Temperature, Curve::Density, Curve::OxygenConc}},
        // Saturation x solubility of -999 would read about -100 and be drawn.
        {"no oxygen",
         [](test::SmallCast& f) { f.s.Store.SetOxygen(3, -999.0f); },
         {Curve::OxygenSat, Curve::OxygenConc}},
        {"no pressure",
         [](test::SmallCast& f) { f.s.Store.RecordAt(3).Pressure = kMissing; },
         {Curve::Depth, Curve::Density, Curve::OxygenConc}},
    };
    for (const Case& c : cases) {
        test::SmallCast f;
        c.spoil(f);
        const CurveValues v = CurveValuesAt(f.s, 3, FileContext(f.s));
        // The optional channels are not in the file at all.
        for (std::size_t k = 0; k < CurveIndex(Curve::Optional1); ++k) {
            const bool expectMissing =
                std::find(c.missing.begin(), c.missing.end(), CurveAt(k)) != c.missing.end();
            EXPECT_EQ(IsPlottable(v[k]), !expectMissing) << c.legend << ", curve " << k;
        }
    }
}

TEST(CurveValues, LiveDownloadUsesItsOwnChannelsAnd760MmHg) {
    test::SmallCast f;
    f.s.Store.Ref(1).AirPressure = 700.0f;
    // The store still describes the file opened before: a logger without salinity.
    f.s.Store.Header.ChannelFlags = ch::Temperature | ch::Pressure;
    f.s.Settings.ShowCalcdensity = true;
    f.s.DeriveFlags();
    const MeasRecord& r = f.s.Store.RecordAt(4);
    const double sat = f.s.Store.Oxygen(4);

    const ValueContext live = LiveContext(
        f.s, ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure | ch::Oxygen);
    const CurveValues v = CurveValuesAt(f.s, 4, live);
    EXPECT_DOUBLE_EQ(
        At(v, Curve::OxygenConc),
        sat * OxygenSolubility(r.Salinity, r.Temperature, 760.0, r.Pressure, OxygenUnitOf(f.s)) /
            100.0);
    EXPECT_DOUBLE_EQ(At(v, Curve::Density),
                     DensityAnomaly(r.Salinity, r.Temperature, r.Pressure, DensityFormulaOf(f.s)))
        << "the record's salinity, not the reference salinity of a logger";
    EXPECT_DOUBLE_EQ(At(v, Curve::Salinity), r.Salinity);
    EXPECT_EQ(At(v, Curve::SoundVel), kMissing) << "not among the download's channels";
}

// With the TEOS-10 option the curves SA, CT, sigma0 and N2 (to the next
// measurement) carry gsw's values; without it they are missing, and the
// table offers them only with it.
TEST(CurveValues, Teos10CurvesAgreeWithGsw) {
    test::SmallCast f;
    f.s.Store.Ref(1).StartLat = 43.2;
    f.s.Store.Ref(1).StartLon = 5.3;  // the Gulf of Lion
    const CurveValues v = CurveValuesAt(f.s, 3, FileContext(f.s, true));
    // Records 3 and 4: 3 and 4 dbar, S 30.6 and 30.8, T 11.1 and 10.8.
    const auto want = test::GswColumns("1 30.6 11.1 3 5.3 43.2\n1 30.8 10.8 4 5.3 43.2\n");
    ASSERT_EQ(want.size(), 2u);
    EXPECT_NEAR(At(v, Curve::AbsoluteSalinity), want[0][0], 1e-9);
    EXPECT_NEAR(At(v, Curve::ConservativeTemperature), want[0][1], 1e-9);
    EXPECT_NEAR(At(v, Curve::Sigma0), want[0][2], 1e-8);
    EXPECT_NEAR(At(v, Curve::BuoyancyFrequency), want[0][3], 1e-9 * std::abs(want[0][3]));

    const CurveValues plain = CurveValuesAt(f.s, 3, FileContext(f.s));
    for (Curve c : {Curve::AbsoluteSalinity, Curve::ConservativeTemperature, Curve::Sigma0,
                    Curve::BuoyancyFrequency}) {
        EXPECT_EQ(At(plain, c), kMissing) << "not without the option";
        EXPECT_FALSE(MakeCurveTable(f.s.Store.Flags(), f.cat)[CurveIndex(c)].Available);
        EXPECT_TRUE(MakeCurveTable(f.s.Store.Flags(), f.cat, true)[CurveIndex(c)].Available);
    }
    EXPECT_EQ(MakeCurveTable(f.s.Store.Flags(), f.cat, true)[CurveIndex(Curve::Sigma0)].Caption,
              "σ0");
}

}  // namespace
}  // namespace vx
