/*
 * Checks the equations that depend on the current series line: density, gravity, depth or pressure
 * by depth type, profile depths, oxygen concentration and depth column headings. The fixture holds
 * a Session with a recording prompter, trace and fixed clock. UseFlags sets the file type and
 * channel flags and re-derives the session flags. AddSeries appends a series line with its
 * records, so the functions under test have a series to read. Each test then switches Settings
 * fields or series line values and compares the result with a direct call of the underlying
 * formula, or checks whether an error box was shown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "seawater/SeriesEquations.h"
#include "support/Recording.h"

namespace vx {
namespace {

class SeriesEquationsTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};

    // Every test starts with channel flags 0xF. DeriveFlags has to run after each flag change, or
    // the session keeps the old channel set.
    void SetUp() override { UseFlags(0xF); }
    void UseFlags(int32_t flags) {
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = flags;
        s.DeriveFlags();
    }
    // One series per list of pressures, S 35 and T 10 throughout.
    void AddSeries(std::initializer_list<double> pressures, RefLine line = {}) {
        // RecordPos and StartMeasNo are 1-based and point at the record about to be appended, so
        // the new line covers exactly the records added below.
        line.RecordPos = s.Store.Count() + 1;
        line.StartMeasNo = s.Store.Count() + 1;
        line.Interval = 1;
        // The pre-increment puts the line in the next 1-based slot. CurrentSeries is reset to 1 on
        // each call, so tests that need another series set it afterwards.
        s.Store.Ref(++s.Store.RefCount) = line;
        s.Store.RefLinesLoaded = true;
        s.Store.CurrentSeries = 1;
        bool firstRecord = true;
        for (double p : pressures) {
            MeasRecord r;
            r.MeasNo = s.Store.Count() + 1;
            // Only the first record of each series gets Interval 1, which marks where the series
            // starts.
            r.Interval = firstRecord ? 1 : 0;
            r.Salinity = 35;
            r.Temperature = 10;
            r.Pressure = p;
            s.Store.Append(r);
            firstRecord = false;
        }
    }
    // Uses S 35 and T 10, the same values AddSeries writes into every record, so the result
    // matches what the profile computes for a record at pressure p.
    double FixedDepth(double p) {  // the fixed-position depth of one record
        return DepthOrPressure(s, 35, 10, p);
    }
};

// With flags 0xF the measured salinity of 30 is used. With 0xC the series RefSalinity is used
// instead, and 35 when there are no series lines or the line holds -999.
TEST_F(SeriesEquationsTest, DensityUsesTheSeriesSalinityForTdInstruments) {
    EXPECT_DOUBLE_EQ(MeasurementDensity(s, 30, 10, 0),
                     DensityAnomaly(30, 10, 0, DensityFormula::InSitu));
    UseFlags(0xC);
    EXPECT_DOUBLE_EQ(MeasurementDensity(s, 30, 10, 0),
                     DensityAnomaly(35, 10, 0, DensityFormula::InSitu))
        << "no series lines: 35";
    RefLine line;
    line.RefSalinity = 20;
    AddSeries({1}, line);
    EXPECT_DOUBLE_EQ(MeasurementDensity(s, 30, 10, 0),
                     DensityAnomaly(20, 10, 0, DensityFormula::InSitu));
    s.Store.Ref(1).RefSalinity = -999;
    EXPECT_DOUBLE_EQ(MeasurementDensity(s, 30, 10, 0),
                     DensityAnomaly(35, 10, 0, DensityFormula::InSitu));
    // The sigma-t result must equal the one at pressure 0, so the 5000 passed in is ignored. The
    // salinity is still 35 because the flags remain 0xC.
    s.Settings.DensityInSitu = false;
    EXPECT_NEAR(MeasurementDensity(s, 0, 10, 5000),
                DensityAnomaly(35, 10, 0, DensityFormula::SigmaT), 1e-12);
}

// An end latitude of -60 gives Gravity(60, ...), so the sign of the latitude is dropped. The start
// latitude wins over the end latitude whenever it is not -999.
TEST_F(SeriesEquationsTest, GravityTakesStartThenEndLatitudeThenTheDefault) {
    RefLine line;
    line.StartLat = -999;
    line.EndLat = -60;
    AddSeries({1}, line);
    EXPECT_DOUBLE_EQ(SeriesGravity(s, 100), Gravity(60, 100));
    s.Store.Ref(1).StartLat = 10;
    EXPECT_DOUBLE_EQ(SeriesGravity(s, 100), Gravity(10, 100));
    s.Store.Ref(1).StartLat = s.Store.Ref(1).EndLat = -999;
    EXPECT_DOUBLE_EQ(SeriesGravity(s, 100), Gravity(kDefaultLatitude, 100));
    // Only one series line exists, so series 2 has no line and gravity falls back to
    // kDefaultLatitude even though Ref(1) has a latitude again.
    s.Store.CurrentSeries = 2;  // outside the series: the default
    s.Store.Ref(1).StartLat = 10;
    EXPECT_DOUBLE_EQ(SeriesGravity(s, 100), Gravity(kDefaultLatitude, 100));
}

// The chart datum is added first, so every type works on 1000 + 2.5 = 1002.5. Type 0 and the
// unknown type 7 return that sum. Type 1 is the UNESCO depth at kDefaultLatitude, because the
// start latitude is -999. Type 2 is 10 * p / ((rho / 1000 + 1) * g), with g taken at the end
// latitude of 70. None of them may show a box.
TEST_F(SeriesEquationsTest, DepthOrPressureByDepthType) {
    RefLine line;
    line.StartLat = -999;
    line.EndLat = 70;  // UNESCO depth never looks at the end latitude
    line.ChartDatum = 2.5;
    AddSeries({1}, line);
    const double p = 1000;
    s.Settings.DepthType = 0;
    EXPECT_EQ(DepthOrPressure(s, 35, 10, p), 1002.5);
    s.Settings.DepthType = 1;
    EXPECT_DOUBLE_EQ(DepthOrPressure(s, 35, 10, p), UnescoDepth(kDefaultLatitude, 1002.5));
    s.Settings.DepthType = 2;
    const double rho = DensityAnomaly(35, 10, 1002.5, DensityFormula::InSitu);
    EXPECT_DOUBLE_EQ(DepthOrPressure(s, 35, 10, p),
                     10 * 1002.5 / ((rho / 1000 + 1) * Gravity(70, 1002.5)));
    s.Settings.DepthType = 7;
    EXPECT_EQ(DepthOrPressure(s, 35, 10, p), 1002.5);
    EXPECT_TRUE(prompter.said.empty());
}

// A datum of 1.7e308 plus a pressure of 1.7e308 overflows to infinity. The depth error box must
// appear only once across the two calls.
TEST_F(SeriesEquationsTest, OverflowingPressureShowsTheDepthErrorOnce) {
    RefLine line;
    line.ChartDatum = 1.7e308;
    AddSeries({1}, line);
    s.Settings.DepthType = 1;
    EXPECT_TRUE(std::isinf(DepthOrPressure(s, 35, 10, 1.7e308)));
    DepthOrPressure(s, 35, 10, 1.7e308);
    EXPECT_EQ(prompter.said, std::vector<std::string>{"error:Error in Depth(s,c,t,p)"});
}

// A NaN pressure comes back as NaN with no box. In type 2, a NaN salinity or a sigma-t pushed to
// overflow by T = 1e70 makes the density step fail, and the pressure itself is returned.
TEST_F(SeriesEquationsTest, StoredNonNumbersPassThroughWithoutABox) {
    AddSeries({1});
    s.Settings.DepthType = 1;
    EXPECT_TRUE(std::isnan(DepthOrPressure(s, 35, 10, NAN)));
    s.Settings.DepthType = 2;  // a failing density step falls back to the pressure
    EXPECT_EQ(DepthOrPressure(s, NAN, 10, 100), 100.0);
    s.Settings.DensityInSitu = false;
    EXPECT_EQ(DepthOrPressure(s, 35, 1e70, 10), 10.0) << "an overflowing sigma-t is a failure too";
    EXPECT_TRUE(prompter.said.empty());
}

// The increasing pressures 10, 20 and 30 become the down-cast knots. Between knots a depth is
// interpolated: 15 lies halfway between 10 and 20. Above the first knot the depth is scaled: 5
// gives d10 * 5 / 10.
TEST_F(SeriesEquationsTest, ProfileDepthsFollowTheKnotsOfTheDownCast) {
    AddSeries({-0.5, 10, 20, 15, 30, 5});
    s.Settings.DepthType = 3;
    RecomputeProfileDepths(s);
    ASSERT_TRUE(s.Profile.Valid);
    s.Settings.DepthType = 2;  // fixed-position depths for comparison
    const double d10 = FixedDepth(10);
    EXPECT_EQ(s.Profile.Depth[0], -0.5) << "no knot yet: depth is the pressure";
    EXPECT_NEAR(s.Profile.Depth[1], d10, 1e-12);
    const double d20 = s.Profile.Depth[2];
    // The step from 10 to 20 dbar is integrated as 10 dbar times the fixed depth per dbar at 20.
    EXPECT_NEAR(d20, d10 + 10 * FixedDepth(20) / 20, 1e-12);
    EXPECT_NEAR(s.Profile.Depth[3], (d10 + d20) / 2, 1e-12) << "interpolated, not integrated again";
    EXPECT_GT(s.Profile.Depth[4], d20);
    EXPECT_NEAR(s.Profile.Depth[5], d10 / 2, 1e-12) << "above the first knot: scaled by it";

    s.Settings.DepthType = 3;
    // MeasurementDepth reads the stored profile only under type 3. Under type 2 it recomputes the
    // fixed depth of record 3, whose pressure is 15.
    EXPECT_EQ(MeasurementDepth(s, 3), s.Profile.Depth[3]);
    s.Settings.DepthType = 2;
    EXPECT_EQ(MeasurementDepth(s, 3), FixedDepth(15));
}

// The second series has start latitude 80, so its depths differ from those of the first series for
// the same pressures.
TEST_F(SeriesEquationsTest, UpCastIntegratesEachSeriesFromItsEnd) {
    AddSeries({5, 10, 20});
    RefLine second;
    second.StartLat = 80;
    AddSeries({40, 30, 35}, second);
    s.Settings.DepthType = 3;
    s.Sel.UpCast = true;
    s.Store.CurrentSeries = 2;
    RecomputeProfileDepths(s);
    ASSERT_TRUE(s.Profile.Valid);
    EXPECT_EQ(s.Store.CurrentSeries, 2) << "the user's series is restored";
    // Series 1 seen from its end: 20 is the first knot, 10 and 5 lie above it.
    s.Store.CurrentSeries = 1;
    s.Settings.DepthType = 2;
    const double d20 = FixedDepth(20);
    EXPECT_NEAR(s.Profile.Depth[2], d20, 1e-12);
    EXPECT_NEAR(s.Profile.Depth[1], d20 / 2, 1e-12);
    // Series 2 from its end: 35 first, then 30 above it, then 40 deeper.
    s.Store.CurrentSeries = 2;
    EXPECT_NEAR(s.Profile.Depth[5], FixedDepth(35), 1e-12);
    EXPECT_NEAR(s.Profile.Depth[4], FixedDepth(35) * 30 / 35, 1e-12);
    EXPECT_GT(s.Profile.Depth[3], s.Profile.Depth[5]);
}

// The profile is valid only after a recompute under type 3. A recompute under another type clears
// it.
TEST_F(SeriesEquationsTest, ProfileStaysClearOutsideDepthTypeThree) {
    AddSeries({1, 2});
    s.Settings.DepthType = 3;
    RecomputeProfileDepths(s);
    EXPECT_TRUE(s.Profile.Valid);
    s.Settings.DepthType = 1;
    RecomputeProfileDepths(s);
    EXPECT_FALSE(s.Profile.Valid);
    // Series lines that point outside the store are kept to it.
    s.Settings.DepthType = 3;
    // RecordPos values of -50 and 1000000 must be kept inside the two-record store, so the profile
    // still holds exactly 2 depths.
    s.Store.Ref(1).RecordPos = -50;
    s.Store.Ref(++s.Store.RefCount).RecordPos = 1000000;
    RecomputeProfileDepths(s);
    EXPECT_TRUE(s.Profile.Valid);
    EXPECT_EQ(s.Profile.Depth.size(), 2u);
}

// A saturation of 80 becomes the fraction 0.8 of the solubility. The solubility takes the series
// air pressure of 750 and the record pressure of 100. OxUnit 3 must match OxygenUnit::UmolPerL.
TEST_F(SeriesEquationsTest, OxygenConcentrationFromSaturation) {
    RefLine line;
    line.AirPressure = 750;
    AddSeries({100}, line);
    // SetOxygen takes a 0-based record index.
    s.Store.SetOxygen(0, 80.0f);
    s.Settings.OxUnit = 3;
    EXPECT_DOUBLE_EQ(OxygenConcentration(s, 0),
                     0.8 * OxygenSolubility(35, 10, 750, 100, OxygenUnit::UmolPerL));
    UseFlags(0xC);  // without S and C the solubility takes 34.5
    EXPECT_DOUBLE_EQ(OxygenConcentration(s, 0),
                     0.8 * OxygenSolubility(34.5, 10, 750, 100, OxygenUnit::UmolPerL));
}

// Types -1 and 0 both give the pressure column, and type 4 falls to a plain "Depth" heading in
// meters.
TEST(DepthColumn, HeadingsByDepthType) {
    struct Case {
        int type;
        const char *heading, *unit, *axis;
    } cases[] = {{-1, "Press", "db", "Decibars"}, {0, "Press", "db", "Decibars"},
                 {1, "Depth(u)", "m", "Meters"},  {2, "Depth(d)", "m", "Meters"},
                 {3, "Depth(dp)", "m", "Meters"}, {4, "Depth", "m", "Meters"}};
    for (const auto& c : cases) {
        const DepthColumn d = DepthColumnFor(c.type);
        EXPECT_EQ(d.Heading, c.heading) << c.type;
        EXPECT_EQ(d.Unit, c.unit) << c.type;
        EXPECT_EQ(d.AxisTitle, c.axis) << c.type;
    }
}

}  // namespace
}  // namespace vx
