// Positions in degrees and minutes, the air pressure units, the end of a
// series and the save of the series lines.
#include "seawater/SeriesEdits.h"

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/RawFileSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Each case is a signed value and its axis, with the three cells it must show. Minutes keep four
// decimals. When the rounding reaches 60 it carries into the degrees: -5.9999999 gives 0.9999999 *
// 60 = 59.999994, which reads 60.0000, so the cells become 6, 0.0000, W. Both -999 and -998 give
// three empty cells.
TEST(SeriesEdits, PositionsShowAsDegreesMinutesAndHemisphere) {
    struct Case {
        double value;
        bool latitude;
        const char *deg, *min, *hemi;
    };
    const Case cases[] = {
        {63.123456, true, "63", "7.4074", "N"},  // 0.123456 * 60 = 7.40736
        {-10.5, true, "10", "30.0000", "S"},
        {-0.25, false, "0", "15.0000", "W"},
        {0.0, false, "0", "0.0000", "E"},
        {59.99999999, true, "60", "0.0000", "N"},  // 59.9999994' would read 60.0000
        {-5.9999999, false, "6", "0.0000", "W"},
        {179.999999, false, "179", "59.9999", "E"},  // 59.99994' rounds below 60
        {-999.0, true, "", "", ""},
        {-998.0, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const PositionCells p = ShowPosition(c.value, c.latitude);
        EXPECT_EQ(p.Degrees, c.deg);
        EXPECT_EQ(p.Minutes, c.min);
        EXPECT_EQ(p.Hemisphere, c.hemi);
    }
}

// PositionOf adds min/60 to the degrees, so 60 and 30 give 60.5. The hemisphere letter is matched
// in either case, and S negates only a latitude and W only a longitude. A letter of the other
// axis, or an empty one, leaves the value positive.
TEST(SeriesEdits, CellsGiveTheSignedValue) {
    struct Case {
        double deg, min;
        const char* hemi;
        bool latitude;
        double expected;
    };
    const Case cases[] = {
        {60, 30, "N", true, 60.5}, {60, 30, "S", true, -60.5}, {60, 30, "s", true, -60.5},
        {60, 30, "W", true, 60.5}, {5, 15, "W", false, -5.25}, {5, 15, "w", false, -5.25},
        {5, 15, "S", false, 5.25}, {5, 15, "", false, 5.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PositionOf(c.deg, c.min, c.hemi, c.latitude), c.expected)
            << c.deg << " " << c.min << " " << c.hemi;
}

// With true, AirPressureStored converts millibar to mmHg, so 1013.25 becomes 760. The float cast
// and the 1e-3 tolerance absorb the inexact conversion. AirPressureText converts back to millibar
// with two decimals, or shows mmHg with one decimal, so 759.04 reads "759.0".
TEST(SeriesEdits, AirPressureInMillibarIsStoredInMmHg) {
    EXPECT_NEAR(static_cast<float>(AirPressureStored(1013.25, true)), 760.0f, 1e-3);
    EXPECT_EQ(AirPressureStored(759.5, false), 759.5);
    EXPECT_EQ(AirPressureText(760.0, true), "1013.25");
    EXPECT_EQ(AirPressureText(759.04, false), "759.0");
}

// Two synthetic casts of 12 records each. The end of series k must be the last record of cast k,
// which is at 0-based index 12k - 1 (11, then 23).
TEST(SeriesEdits, EndOfEachSeriesAndTheSavedSeriesLines) {
    test::TempDir dir;
    const std::string base = dir / "cast";
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 12;
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.5};
    Session s{prompter, trace, clock};
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_EQ(s.Store.RefCount, 2);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const MeasRecord& last = data.records[static_cast<std::size_t>(12 * k - 1)];
        const SeriesEnd e = EndOfSeries(s.Store, k);
        EXPECT_EQ(e.MeasNo, last.MeasNo);
        EXPECT_NEAR(e.Time, *DateTimeFromBytes(last.Date), 1e-8);
    }

    // The old series lines are read before the save, because the save must keep them under the
    // "~RF2" name checked at the end.
    const std::string oldLines = test::ReadBytes(base + ".RF2");
    // Series lines are 1-based in the store: Ref(2) is written as raw Series[1] and Ref(1) as
    // Series[0]. The -999 end latitude must be written back unchanged.
    s.Store.Ref(2).AirPressure = 745.5f;
    s.Store.Ref(1).EndLat = -999;
    ASSERT_TRUE(SaveSeriesLines(s));
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->Series.size(), 2u);
    EXPECT_EQ(raw->Series[1].AirPressure, 745.5f);
    EXPECT_EQ(raw->Series[0].EndLat, -999.0);
    EXPECT_EQ(test::ReadBytes(dir / "cast.~RF2"), oldLines);
}

}  // namespace
}  // namespace vx
