// vx800 series-edit on a generated file set, checked on the series lines
// read back from disk byte by byte.
#include "cli/SeriesEditCommand.h"

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/RawFileSet.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Fixture that writes a generated sample set of two casts under dir/CAST before each test. Tests
// add the extension they need (".RF2", ".VX8", "~RF2") to base.
struct SeriesEditBench : ::testing::Test {
    SeriesEditBench() {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 10;
        EXPECT_TRUE(sim::WriteSampleFileSet(base, spec));
    }
    test::TempDir dir;
    // base is built from dir, so dir must be declared first, because members are initialised in
    // declaration order.
    std::string base = dir / "CAST";
};

TEST_F(SeriesEditBench, EachEditReachesItsSeriesLine) {
    // Series lines before the edit, so the test can check that fields not named in any edit keep
    // their old values.
    const std::optional<test::RawFileSet> before = test::ReadRawFileSet(base);
    ASSERT_TRUE(before);
    // Raw bytes of the series file before the edit. The backup the command leaves must equal them
    // exactly.
    const std::string oldLines = test::ReadBytes(base + ".RF2");
    // Series are numbered from 1. Two --air-pressure edits aimed at different series both apply,
    // and one run mixes every kind of edit.
    EXPECT_EQ(
        cli::RunSeriesEdit({base + ".VX8", "--air-pressure", "2=1013.25mbar", "--air-pressure",
                            "1=745.5", "--ref-salinity", "1=34.5", "--chart-datum", "2=1.5",
                            "--position", "1=start:63.5,-5.25", "--position", "2=end:none"},
                           false),
        0);
    const std::optional<test::RawFileSet> after = test::ReadRawFileSet(base);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->Series.size(), 2u);
    const test::RawSeriesLine &s1 = after->Series[0], &s2 = after->Series[1];
    // A bare number is stored as given, with no unit conversion; the "mbar" value for series 2 is
    // converted.
    EXPECT_EQ(s1.AirPressure, 745.5f);
    EXPECT_NEAR(s2.AirPressure, 760.0f, 1e-3);  // 1013.25 x 0.7500616
    EXPECT_EQ(s1.RefSalinity, 34.5);
    // Series 2 had no salinity edit, so its value must match the snapshot.
    EXPECT_EQ(s2.RefSalinity, before->Series[1].RefSalinity);
    EXPECT_EQ(s2.ChartDatum, 1.5);
    EXPECT_EQ(s1.StartLat, 63.5);
    EXPECT_EQ(s1.StartLon, -5.25);
    // Setting only the start of series 1 leaves its end position untouched.
    EXPECT_EQ(s1.EndLat, before->Series[0].EndLat);
    // "none" stores -999 in both the latitude and the longitude of that end.
    EXPECT_EQ(s2.EndLat, -999.0);
    EXPECT_EQ(s2.EndLon, -999.0);
    // The command keeps the series lines as they were before the edit in CAST.~RF2.
    EXPECT_EQ(test::ReadBytes(dir / "CAST.~RF2"), oldLines);
}

// Every bad argument must fail the whole run with status 2, even when a good edit comes before it.
// Nothing is written and no backup appears.
TEST_F(SeriesEditBench, AWrongEditSavesNothing) {
    struct Case {
        std::vector<std::string> edit;
        int status;
    };
    // The cases cover series 3 and 0 outside 1..2, words and comma decimals as numbers, a negative
    // salinity, an unknown end name, latitude 91, a position with no longitude, an option with no
    // value and an unknown option.
    const Case cases[] = {
        {{"--air-pressure", "3=760"}, 2},  // the file has two series
        {{"--air-pressure", "0=760"}, 2},
        {{"--air-pressure", "1=high"}, 2},
        {{"--air-pressure", "1=1013,25mbar"}, 2},  // "," is not a decimal separator here
        {{"--ref-salinity", "1=-1"}, 2},
        {{"--position", "1=middle:60,5"}, 2},
        {{"--position", "1=start:91,5"}, 2},
        {{"--position", "1=start:60"}, 2},
        {{"--chart-datum"}, 2},
        {{"--depth", "1=5"}, 2},
    };
    const std::string lines = test::ReadBytes(base + ".RF2");
    for (const Case& c : cases) {
        // Failures are labelled by the last argument. For "--chart-datum" with no value, that
        // argument is the option itself.
        SCOPED_TRACE(c.edit.back());
        std::vector<std::string> args = {base};
        args.insert(args.end(), c.edit.begin(), c.edit.end());
        // A good edit first: it is not saved either.
        args.insert(args.begin() + 1, {"--chart-datum", "1=9"});
        EXPECT_EQ(cli::RunSeriesEdit(args, false), c.status);
        EXPECT_EQ(test::ReadBytes(base + ".RF2"), lines);
        // No backup file either, which shows the command did not start writing.
        EXPECT_FALSE(FileExists(dir / "CAST.~RF2"));
    }
    // A file set that does not exist gives status 1, set apart from the status 2 for bad
    // arguments.
    EXPECT_EQ(cli::RunSeriesEdit({dir / "NOPE", "--chart-datum", "1=9"}, false), 1);
}

}  // namespace
}  // namespace vx
