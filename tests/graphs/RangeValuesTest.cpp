/*
 * Checks the automatic axis ranges. With no series loaded, AutomaticRanges gives fixed defaults
 * per quantity; otherwise RefreshScaling fills a Scaling from the selected series. While the
 * Scaling's Manual flag is set, the stored values are left alone.
 */
#include <gtest/gtest.h>

#include "GraphTestFile.h"
#include "graphs/RangeValues.h"
#include "equations/Equations.h"

namespace vx {
namespace {

using Q = Quantity;

TEST(RangeValues, DefaultsWithoutAFile) {
    Session s;
    s.Settings.OxUnit = 1;  // ml/l
    s.Store.Header.ChannelFlags = ch::Opt1OpticalOx | ch::Opt2Turbidity;
    s.DeriveFlags();
    const RangeValues r = AutomaticRanges(s);
    EXPECT_EQ(r[Q::Salinity], (MinMax{32, 36}));
    EXPECT_EQ(r[Q::Conductivity], (MinMax{32, 36}));
    EXPECT_EQ(r[Q::Temperature], (MinMax{4, 12}));
    EXPECT_EQ(r[Q::Depth], (MinMax{0, 500}));
    EXPECT_EQ(r[Q::SoundVel], (MinMax{1400, 1600}));
    EXPECT_EQ(r[Q::Density], (MinMax{23, 27}));
    EXPECT_EQ(r[Q::OxygenSat], (MinMax{70, 110}));
    // The default oxygen concentration range runs from 90 % to 100 % of the solubility computed
    // with these arguments.
    const double sol = OxygenSolubility(33, 4, 760, 0, OxygenUnit::MlPerL);
    EXPECT_DOUBLE_EQ(r[Q::OxygenConc].Min, 0.9 * sol);
    EXPECT_DOUBLE_EQ(r[Q::OxygenConc].Max, sol);
    // An oxygen sensor on channel 1 takes the oxygen ranges.
    EXPECT_EQ(r[Q::Optional1], r[Q::OxygenSat]);
    EXPECT_EQ(r[Q::Optional1Conc], r[Q::OxygenConc]);
    EXPECT_EQ(r[Q::Optional2], (MinMax{10, 25}));
    // The turbidity sensor on channel 2 has no concentration, so that range collapses to zero.
    EXPECT_EQ(r[Q::Optional2Conc], (MinMax{0, 0}));
}

TEST(RangeValues, AutomaticFollowsTheSelectionAndManualStays) {
    test::GraphTestFile f;
    // Each row holds depth, temperature and salinity, as the expected ranges below show: salinity
    // 33 to 34.5 comes from the third column.
    f.AddSeries(1, 1, {{1, 12, 33}, {20, 8, 34.5}, {3, 9, 34}});
    f.AddSeries(4, 1, {{50, 2, 36}, {60, 1, 37}});
    f.Select(1);

    Scaling scaling;
    RefreshScaling(scaling, f.s);
    EXPECT_EQ(scaling.Values[Q::Salinity], (MinMax{33, 34.5}));
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{8, 12}));
    EXPECT_EQ(scaling.Values[Q::Depth], (MinMax{1, 20}));
    EXPECT_EQ(scaling.Values[Q::SoundVel], (MinMax{1501, 1520}));
    EXPECT_EQ(scaling.Values[Q::Optional1], (MinMax{10, 25})) << "the file has none";

    scaling.Manual = true;
    scaling.Values[Q::Temperature] = {0, 30};
    // While Manual is set, selecting the second series (temperatures 1 and 2) leaves every stored
    // range as it was.
    f.Select(2);
    RefreshScaling(scaling, f.s);
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{0, 30}));
    EXPECT_EQ(scaling.Values[Q::Salinity], (MinMax{33, 34.5}));
    scaling.Manual = false;
    // Once Manual is cleared, the next refresh reads the selected series again.
    RefreshScaling(scaling, f.s);
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{1, 2}));
}

}  // namespace
}  // namespace vx
