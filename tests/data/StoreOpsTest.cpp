/*
 * Tests the Session record operations. BuildRefLines starts a reference line at each record with a
 * nonzero Interval and writes the series file. StampRecordTimes and RetimeRecords give each record
 * its series start time plus Interval times the measurement-number distance from that start.
 * CompleteSalCond derives whichever of salinity or conductivity is missing. The fixture gives the
 * Session a recording prompter, a trace and a fixed clock, so warnings and the "present time" can
 * be checked.
 */
#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/StoreOps.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class StoreOpsTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    // The clock supplies the present time used when a series start date is invalid.
    test::FixedClock clock{*EncodeDateTime({2026, 12, 12, 10, 0, 0, 400})};
    Session s{prompter, trace, clock};

    // A nonzero interval makes this record the start of a series; an all-zero date is the default.
    void Add(int measNo, int16_t interval, DateBytes date = {}) {
        MeasRecord r;
        r.MeasNo = measNo;
        r.Interval = interval;
        r.Date = date;
        s.Store.Append(r);
    }
    std::string Stamp(int i) {
        // Assumes the record already has a time, since DateTimeOf is dereferenced.
        return FormatDateTime(*s.Store.DateTimeOf(i), "yyyy-mm-dd hh:nn:ss");
    }
};

TEST_F(StoreOpsTest, BuildRefLinesStopsAt1000AndWritesTheSeriesFile) {
    test::TempDir dir;
    s.Store.FileBase = dir / "x";
    // Each of the 1001 records starts a series, which exceeds the 1000-line limit.
    for (int n = 1; n <= 1001; ++n)
        Add(n, 2, {26, 1, 1, 0, 0, 0});
    BuildRefLines(s);
    EXPECT_EQ(s.Store.RefCount, 1000);
    EXPECT_TRUE(s.Store.RefLinesLoaded);
    EXPECT_EQ(s.Store.CurrentSeries, 1);
    // Ref is numbered from 1, and RecordPos and StartMeasNo here are also 1000.
    const RefLine& last = s.Store.Ref(1000);
    EXPECT_EQ(last.RecordPos, 1000);
    EXPECT_EQ(last.StartMeasNo, 1000);
    EXPECT_EQ(last.Interval, 2);
    // New lines get these default air pressure, time zone and reference salinity values.
    EXPECT_EQ(last.AirPressure, 760.0f);
    EXPECT_EQ(last.TimeZone, -999);
    EXPECT_EQ(last.RefSalinity, 35.0);
    EXPECT_EQ(FileSizeOf(dir / "x.RF2"), 1000u * kRefLineSize);
    // The 1001st series start belongs to the last line.
    EXPECT_EQ(s.Store.SeriesOfRecord(1000), -1);
}

TEST_F(StoreOpsTest, DownloadPositionsGoToFirstAndLastLineWhenGpsIsShown) {
    // Records 1, 4 and 7 start series, giving three lines.
    for (int n = 1; n <= 9; ++n)
        Add(n, n % 3 == 1 ? 1 : 0);
    s.Download = {true, 60.5, 5.25, 60.75, 5.5};
    s.Settings.GpsDisplay = true;
    BuildRefLines(s);
    ASSERT_EQ(s.Store.RefCount, 3);
    EXPECT_EQ(s.Store.Ref(1).StartLat, 60.5);
    // The download start position goes only to the first line's start, and the end position only
    // to the last line's end; all others stay missing.
    EXPECT_EQ(s.Store.Ref(1).EndLat, kMissing);
    EXPECT_EQ(s.Store.Ref(3).StartLat, kMissing);
    EXPECT_EQ(s.Store.Ref(3).EndLon, 5.5);

    Session other;
    other.Store.Append(s.Store.RecordAt(0));
    other.Download = s.Download;  // GPS display off: no positions
    BuildRefLines(other);
    EXPECT_EQ(other.Store.Ref(1).StartLat, kMissing);
}

TEST_F(StoreOpsTest, StampRecordTimesCountsIntervalsFromEachSeriesStart) {
    Add(100, 10, {26, 3, 1, 23, 59, 50});
    Add(101, 0, {0x50, 0, 0, 0, 0, 0});
    Add(103, 0);  // a skipped number still counts
    Add(7, 2, {26, 3, 2, 6, 0, 0});
    Add(9, 0);
    StampRecordTimes(s);
    EXPECT_EQ(Stamp(0), "2026-03-01 23:59:50");
    // Record 1 has interval 0 and MeasNo 101, so it is 10 s after the 23:59:50 start, which
    // crosses midnight. Its own date bytes are ignored.
    EXPECT_EQ(Stamp(1), "2026-03-02 00:00:00");
    // MeasNo 103 is 3 steps from 100, so 3 × 10 s gives 00:00:20.
    EXPECT_EQ(Stamp(2), "2026-03-02 00:00:20");
    EXPECT_EQ(Stamp(3), "2026-03-02 06:00:00");
    // The second series starts at MeasNo 7 with interval 2, so MeasNo 9 is 4 s later.
    EXPECT_EQ(Stamp(4), "2026-03-02 06:00:04");
    EXPECT_EQ(s.Store.RefCount, 2);
    EXPECT_TRUE(prompter.said.empty());
}

TEST_F(StoreOpsTest, InvalidSeriesStartTakesThePresentTimeWithOneWarning) {
    Add(1, 5, {26, 2, 30, 0, 0, 0});
    Add(2, 0);
    // Both starts are invalid (day 30 of month 2, month 13), yet only one warning is expected.
    Add(3, 5, {26, 13, 1, 0, 0, 0});
    StampRecordTimes(s);
    EXPECT_EQ(Stamp(0), "2026-12-12 10:00:00");
    EXPECT_EQ(Stamp(1), "2026-12-12 10:00:05");
    ASSERT_EQ(prompter.said.size(), 1u);
    EXPECT_EQ(prompter.said[0], std::string("warning:") + kInvalidDateMessage);

    Session silent;
    // A default Session, whose prompter shows nothing.
    silent.Store.Append(s.Store.RecordAt(0));
    silent.Store.RecordAt(0).Date = {26, 2, 30, 0, 0, 0};
    StampRecordTimes(silent);  // the silent prompter shows nothing and nothing breaks
    EXPECT_TRUE(silent.Store.DateTimeOf(0));
}

TEST_F(StoreOpsTest, RetimeRecordsMovesEachSeriesWithItsStartTime) {
    for (int n = 1; n <= 6; ++n)
        Add(n, n == 1 || n == 4 ? 60 : 0, {26, 7, 1, 12, 0, 0});
    BuildRefLines(s);
    ASSERT_EQ(s.Store.RefCount, 2);
    s.Store.Ref(1).Start = {26, 7, 1, 12, 0, 0};
    s.Store.Ref(2).Start = {26, 7, 1, 13, 0, 0};
    RetimeRecords(s);
    // Record index 2 is MeasNo 3: two steps × 60 s after 12:00.
    EXPECT_EQ(Stamp(2), "2026-07-01 12:02:00");
    EXPECT_EQ(Stamp(3), "2026-07-01 13:00:00");
    EXPECT_EQ(Stamp(5), "2026-07-01 13:02:00");
    s.Store.Ref(2).Start.Hour = 14;  // the series starts an hour later
    RetimeRecords(s);
    EXPECT_EQ(Stamp(2), "2026-07-01 12:02:00");
    // Only the moved series changes; series 1 keeps its times.
    EXPECT_EQ(Stamp(5), "2026-07-01 14:02:00");
}

TEST_F(StoreOpsTest, CompleteSalCondFillsTheMissingOne) {
    struct Case {
        int32_t flags;
        double salinity, conductivity;
        double wantSalinity, wantConductivity;
        const char* legend;
        double temperature = 15;
    } cases[] = {
        {0xD, 35.0, kMissing, 35.0, 42.914, "salinity only: conductivity computed"},
        {0xE, kMissing, 42.914, 35.0, 42.914, "conductivity only: salinity computed"},
        {0xC, kMissing, kMissing, kMissing, kMissing, "neither: salinity stays missing"},
        {0xF, 30.0, 40.0, 30.0, 40.0, "both recorded: unchanged"},
        // Derived from a missing value is missing, not 0 or a number from -999.
        {0xE, 35.0, kMissing, kMissing, kMissing, "conductivity missing: no salinity"},
        {0xD, kMissing, 42.914, kMissing, kMissing, "salinity missing: no conductivity"},
        {0xD, 35.0, 42.914, 35.0, kMissing, "temperature missing", kMissing},
    };
    for (const auto& c : cases) {
        Session one;
        one.Store.Header.FileType = 12;
        one.Store.Header.ChannelFlags = c.flags;
        // Must follow setting FileType and ChannelFlags, so that the session knows which channels
        // were recorded.
        one.DeriveFlags();
        MeasRecord r;
        r.Salinity = c.salinity;
        r.Conductivity = c.conductivity;
        r.Temperature = c.temperature;
        // A fixed pressure and the temperature of each case feed the derivation.
        r.Pressure = 0;
        one.Store.Append(r);
        CompleteSalCond(one);
        EXPECT_NEAR(one.Store.RecordAt(0).Salinity, c.wantSalinity, 1e-4) << c.legend;
        EXPECT_NEAR(one.Store.RecordAt(0).Conductivity, c.wantConductivity, 1e-4) << c.legend;
    }
}

}  // namespace
}  // namespace vx
