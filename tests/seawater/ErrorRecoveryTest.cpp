/*
 * Tests for the gap filling and value recovery that run over a Session's measurement store.
 * FillGaps inserts placeholder records for missing measurement numbers and renumbers numbers that
 * fall below the expected one. It keeps series lines on their first records and stops at
 * kMaxRecords. RecoverValues replaces invalid values in recorded channels by interpolating between
 * neighbours and lists each one it changes. PrepareErrorList runs both steps, as the placeholder
 * test shows. Each test first sets the file's channels through SetFlags, then appends records
 * built by Rec, and for series tests adds reference lines afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "data/ChannelFlags.h"
#include "equations/Equations.h"
#include "seawater/ErrorRecovery.h"
#include "equations/Pss78.h"
#include "support/Recording.h"

namespace vx {
namespace {

// The five core channels together; tests add side channels to this set or pick a subset.
constexpr int32_t kSCTDc =
    ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure | ch::SoundVel;

class ErrorRecoveryTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    // The clock is fixed so that anything stamped with the current time is the same on every run.
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};

    // Sets the current file type as well as the channels, so DeriveFlags works from a
    // current-format header.
    void SetFlags(int32_t flags) {
        s.Store.Header.FileType = kCurrentFileType;
        s.Store.Header.ChannelFlags = flags;
        s.DeriveFlags();
    }
    // A record numbered `no` whose values are derived from `v`.
    static MeasRecord Rec(int no, double v, int16_t interval = 0) {
        MeasRecord r;
        // Only the seconds follow the number (no % 60), so the dates of neighbouring records
        // differ.
        r.Date = {26, 5, 14, 8, 0, static_cast<uint8_t>(no % 60)};
        r.Interval = interval;
        r.MeasNo = no;
        r.Salinity = 30 + v;
        r.Conductivity = 40 + v;
        r.Temperature = 10 + v;
        r.Pressure = 2 * v;
        r.SoundVel = 1450 + v;
        return r;
    }
    // recordPos is one-based: it reads RecordAt(recordPos - 1). Because the line's start number
    // and interval are copied from that record, the record must already be appended.
    void AddSeriesLine(int recordPos) {
        RefLine l;
        l.RecordPos = recordPos;
        l.StartMeasNo = s.Store.RecordAt(recordPos - 1).MeasNo;
        l.Interval = s.Store.RecordAt(recordPos - 1).Interval;
        // RefCount is pre-incremented, so reference lines are numbered from 1.
        s.Store.Ref(++s.Store.RefCount) = l;
        s.Store.RefLinesLoaded = true;
    }
};

TEST_F(ErrorRecoveryTest, CaptionOfTheErrorList) {
    EXPECT_STREQ(kErrorListCaption, "Error list");
}

// Number 5 is missing between 4 and 6. Its placeholder takes the date, oxygen, optional pair and
// position of record 4, with every core value set to kMissing and interval 0.
TEST_F(ErrorRecoveryTest, MissingNumberGetsAPlaceholderWithThePreviousSideValues) {
    SetFlags(kSCTDc | ch::Oxygen | ch::Optional1 | ch::Opt2Turbidity);
    s.Store.MutableFlags().HasPositions = true;
    const int numbers[] = {1, 2, 3, 4, 6};
    for (int k = 0; k < 5; ++k) {
        // Only the first record gets an interval (10), which starts the single series.
        s.Store.Append(Rec(numbers[k], numbers[k], k == 0 ? 10 : 0));
        s.Store.SetOxygen(k, 90.0f + static_cast<float>(k));
        s.Optional.SetRawPair(k, {1.0f + static_cast<float>(k), 2.0f + static_cast<float>(k)});
        s.Store.SetPosition(k, {60.0 + k, 5.0 + k});
    }
    EXPECT_EQ(FillGaps(s), 6);
    ASSERT_EQ(s.Store.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.Store.RecordAt(i).MeasNo, i + 1);
    const MeasRecord& p = s.Store.RecordAt(4);
    EXPECT_EQ(p.Salinity, kMissing);
    EXPECT_EQ(p.Conductivity, kMissing);
    EXPECT_EQ(p.Temperature, kMissing);
    EXPECT_EQ(p.Pressure, kMissing);
    EXPECT_EQ(p.SoundVel, kMissing);
    EXPECT_EQ(p.Interval, 0);
    EXPECT_EQ(p.Date, s.Store.RecordAt(3).Date);
    EXPECT_EQ(s.Store.Oxygen(4), 93.0f);
    EXPECT_EQ(s.Optional.RawPair(4), (OptionalChannelStore::Pair{4.0f, 5.0f}));
    EXPECT_EQ(s.Store.PositionAt(4).Lat, 63.0);
    EXPECT_EQ(s.Store.PositionAt(4).Lon, 8.0);
    // Measurement 6 and its side values moved up by one.
    EXPECT_EQ(s.Store.RecordAt(5).Temperature, 16.0);
    EXPECT_EQ(s.Store.Oxygen(5), 94.0f);
    EXPECT_EQ(s.Optional.RawPair(5), (OptionalChannelStore::Pair{5.0f, 6.0f}));
    EXPECT_EQ(s.Store.PositionAt(5).Lat, 64.0);
}

// The placeholder for 5 lies between 4 and 6, so salinity is (34 + 36) / 2 = 35 and pressure (8 +
// 12) / 2 = 10. Sound velocity is recomputed from the recovered S, T and P rather than averaged,
// since the average, 1455, is not asserted.
TEST_F(ErrorRecoveryTest, PlaceholderIsRecoveredAsTheMeanOfItsNeighbours) {
    SetFlags(kSCTDc | ch::Oxygen);
    for (int no : {1, 2, 3, 4, 6})
        s.Store.Append(Rec(no, no, no == 1 ? 5 : 0));
    for (int i = 0; i < 5; ++i)
        s.Store.SetOxygen(i, 80.0f);
    const std::vector<std::string> lines = PrepareErrorList(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Recovering salinity in measurement nr. 5",
                         "Recovering conductivity in measurement nr. 5",
                         "Recovering temperature in measurement nr. 5",
                         "Recovering depth in measurement nr. 5",
                         "Recovering sound velocity in measurement nr. 5",
                     }));
    const MeasRecord& r = s.Store.RecordAt(4);
    EXPECT_DOUBLE_EQ(r.Salinity, 35.0);
    EXPECT_DOUBLE_EQ(r.Conductivity, 45.0);
    EXPECT_DOUBLE_EQ(r.Temperature, 15.0);
    EXPECT_DOUBLE_EQ(r.Pressure, 10.0);
    EXPECT_DOUBLE_EQ(r.SoundVel, SoundVelocity(35.0, 15.0, 10.0));
    EXPECT_EQ(s.Store.Oxygen(4), 80.0f);  // the placeholder took the previous oxygen
}

// Without sound velocity or conductivity in the flags, those fields of the placeholder stay
// kMissing and produce no list line.
TEST_F(ErrorRecoveryTest, SoundVelocityIsLeftAloneWhenTheFileDoesNotRecordIt) {
    SetFlags(ch::Salinity | ch::Temperature | ch::Pressure);
    for (int no : {1, 2, 4})
        s.Store.Append(Rec(no, no, no == 1 ? 5 : 0));
    const std::vector<std::string> lines = PrepareErrorList(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Recovering salinity in measurement nr. 3",
                         "Recovering temperature in measurement nr. 3",
                         "Recovering depth in measurement nr. 3",
                     }));
    EXPECT_EQ(s.Store.RecordAt(2).SoundVel, kMissing);
    EXPECT_EQ(s.Store.RecordAt(2).Conductivity, kMissing);
}

// All records are consecutive, so no placeholder is made. The kMissing salinity, conductivity and
// sound velocity are ignored because the file does not record them, and oxygen keeps its zero
// default.
TEST_F(ErrorRecoveryTest, ChannelsTheFileDoesNotRecordAreNotLookedAt) {
    SetFlags(ch::Temperature | ch::Pressure);  // an RM instrument
    for (int no = 1; no <= 4; ++no) {
        MeasRecord r = Rec(no, no, no == 1 ? 5 : 0);
        r.Salinity = r.Conductivity = r.SoundVel = kMissing;
        s.Store.Append(r);
    }
    EXPECT_TRUE(RecoverValues(s).empty());
    EXPECT_EQ(s.Store.RecordAt(2).Salinity, kMissing);
    EXPECT_EQ(s.Store.Oxygen(2), 0.0f);
}

// While the next value is also invalid, the previous value is kept, which gives 10 for
// measurements 2 and 3. At measurement 4 the next valid value is 14 at number 5, so 10 + (14 - 10)
// / (5 - 3) = 12.
TEST_F(ErrorRecoveryTest, RunOfInvalidValuesKeepsThePreviousUntilItsLast) {
    SetFlags(ch::Temperature | ch::Pressure);
    const double temps[] = {10, -999, -999, -999, 14, 15};
    for (int k = 0; k < 6; ++k) {
        MeasRecord r = Rec(k + 1, 0, k == 0 ? 5 : 0);
        r.Temperature = temps[k];
        s.Store.Append(r);
    }
    const std::vector<std::string> lines = RecoverValues(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Recovering temperature in measurement nr. 2",
                         "Recovering temperature in measurement nr. 3",
                         "Recovering temperature in measurement nr. 4",
                     }));
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(1).Temperature, 10.0);
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(2).Temperature, 10.0);
    // previous + (next - previous) / (5 - 3)
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(3).Temperature, 12.0);
}

// Measurement 4 carries an interval and so starts a new series. Measurement 3 therefore takes the
// previous value, 12, instead of interpolating toward 14. The value -500 counts as invalid here as
// well as -999.
TEST_F(ErrorRecoveryTest, NextRecordStartingASeriesGivesThePreviousValue) {
    SetFlags(ch::Temperature | ch::Pressure);
    for (int no = 1; no <= 4; ++no)
        s.Store.Append(Rec(no, no, no == 1 || no == 4 ? 5 : 0));
    s.Store.RecordAt(2).Temperature = -500;
    RecoverValues(s);
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(2).Temperature, s.Store.RecordAt(1).Temperature);
}

// For the first record the previous record is taken as value 0 at number 0, giving 0 + (12 - 0) /
// (2 - 0) = 6. The last record has no next one and copies the previous value, 12.
TEST_F(ErrorRecoveryTest, FirstAndLastRecords) {
    SetFlags(ch::Temperature | ch::Pressure);
    for (int no = 1; no <= 3; ++no)
        s.Store.Append(Rec(no, no, no == 1 ? 5 : 0));
    s.Store.RecordAt(0).Temperature = -999;  // previous: all 0, number 0
    s.Store.RecordAt(2).Temperature = -999;  // no next: the previous value
    RecoverValues(s);
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(0).Temperature, 0 + (12.0 - 0) / (2 - 0));
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(2).Temperature, 12.0);
}

// Oxygen is 71, -999, 73, so the middle becomes 72. Optional 1 is 2, -999, 6, so it becomes 4. The
// Opt1Turbidity flag is what makes optional 1 a recorded channel.
TEST_F(ErrorRecoveryTest, SideChannelsAreRecoveredWhenTheFileHasThem) {
    SetFlags(ch::Temperature | ch::Pressure | ch::Oxygen | ch::Opt1Turbidity);
    for (int no = 1; no <= 3; ++no) {
        s.Store.Append(Rec(no, no, no == 1 ? 5 : 0));
        s.Store.SetOxygen(no - 1, 70.0f + static_cast<float>(no));
        s.Optional.SetRawPair(no - 1, {2.0f * static_cast<float>(no), -999.0f});
    }
    s.Store.SetOxygen(1, -999.0f);
    s.Optional.SetOpt1(1, -999.0f);
    const std::vector<std::string> lines = RecoverValues(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Recovering oxygen in measurement nr. 2",
                         "Recovering optional1 in measurement nr. 2",
                     }));  // optional 2 is not recorded, so its -999 stays unlisted
    EXPECT_FLOAT_EQ(s.Store.Oxygen(1), 72.0f);
    EXPECT_FLOAT_EQ(s.Optional.Raw1(1), 4.0f);
    EXPECT_EQ(s.Optional.Raw2(1), -999.0f);
}

// The placeholder for 3 gets conductivity (42 + 44) / 2 = 43, temperature 13 and pressure (4 + 8)
// / 2 = 6. Its sound velocity must use the salinity derived from that recovered conductivity.
TEST_F(ErrorRecoveryTest, SoundVelocityOfAConductivityFileUsesTheRecoveredConductivity) {
    SetFlags(ch::Conductivity | ch::Temperature | ch::Pressure | ch::SoundVel);
    for (int no : {1, 2, 4}) {
        MeasRecord r = Rec(no, no, no == 1 ? 5 : 0);
        r.Salinity = SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure);
        s.Store.Append(r);
    }
    PrepareErrorList(s);
    const MeasRecord& r = s.Store.RecordAt(2);
    EXPECT_DOUBLE_EQ(r.Conductivity, 43.0);
    EXPECT_NEAR(r.SoundVel, SoundVelocity(SalinityFromConductivity(43.0, 13.0, 6.0), 13.0, 6.0),
                1e-9);
}

// The sequence 7, 8, 8, 9, 12 has no interval on any record. The second 8 is renumbered 9 and the
// stored 9 becomes 10. The placeholder takes 11, and 12 stays where it is, for six records.
TEST_F(ErrorRecoveryTest, NumbersBelowTheExpectedOneAreRenumbered) {
    SetFlags(ch::Temperature | ch::Pressure);
    for (int no : {7, 8, 8, 9, 12})
        s.Store.Append(Rec(no, no));
    EXPECT_EQ(FillGaps(s), 6);
    const int want[] = {7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.Store.RecordAt(i).MeasNo, want[i]) << i;
    EXPECT_EQ(s.Store.RecordAt(2).Temperature, 18.0);      // the second 8, now 9
    EXPECT_EQ(s.Store.RecordAt(3).Temperature, 19.0);      // the stored 9, now 10
    EXPECT_EQ(s.Store.RecordAt(4).Temperature, kMissing);  // the placeholder for 11
    EXPECT_EQ(s.Store.RecordAt(5).Temperature, 22.0);      // the stored 12
}

// Two placeholders (3 and 4) enter the first series. The second line's position moves from 3 to 5
// while its start number stays 5, and the interval 10 moves with its record to index 4.
TEST_F(ErrorRecoveryTest, SeriesLinesKeepPointingAtTheirFirstRecords) {
    SetFlags(ch::Temperature | ch::Pressure);
    for (int no : {1, 2})
        s.Store.Append(Rec(no, no, no == 1 ? 5 : 0));
    s.Store.Append(Rec(5, 5, 10));  // second series
    s.Store.Append(Rec(6, 6));
    AddSeriesLine(1);
    AddSeriesLine(3);
    ASSERT_EQ(FillGaps(s), 6);
    ASSERT_EQ(s.Store.RefCount, 2);
    EXPECT_EQ(s.Store.Ref(1).RecordPos, 1);
    EXPECT_EQ(s.Store.Ref(2).RecordPos, 5);
    EXPECT_EQ(s.Store.Ref(2).StartMeasNo, 5);
    EXPECT_EQ(s.Store.RecordAt(4).Interval, 10);
    EXPECT_EQ(s.Store.SeriesOfRecord(5), 2);
    EXPECT_EQ(s.Store.SeriesOfRecord(3), 1);
}

// The gap up to 2000000000 is filled only until the store holds kMaxRecords, and within five
// seconds. The record that started the second series is lost, together with its line, and the
// trace's last line names the unreached number.
TEST_F(ErrorRecoveryTest, AnAbsurdGapStopsWhenTheStoreIsFull) {
    SetFlags(ch::Temperature | ch::Pressure);
    s.Store.Append(Rec(1, 1, 5));
    s.Store.Append(Rec(2, 2));
    s.Store.Append(Rec(2000000000, 3, 5));
    AddSeriesLine(1);
    AddSeriesLine(3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FillGaps(s), kMaxRecords);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(s.Store.Count(), kMaxRecords);
    EXPECT_EQ(s.Store.RecordAt(kMaxRecords - 1).MeasNo, kMaxRecords);
    EXPECT_EQ(s.Store.RecordAt(kMaxRecords - 1).Temperature, kMissing);
    // The second series' first record did not fit: its line is gone.
    EXPECT_EQ(s.Store.RefCount, 1);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_NE(trace.lines.back().find("2000000000"), std::string::npos);
}

// The third record would need number 2147483648, which an int32 cannot hold. FillGaps reports 2,
// and the largest number is left unchanged.
TEST_F(ErrorRecoveryTest, NumbersNearTheTopOfTheRangeDoNotOverflow) {
    SetFlags(ch::Temperature | ch::Pressure);
    s.Store.Append(Rec(2147483646, 1, 5));
    s.Store.Append(Rec(2147483647, 2));
    s.Store.Append(Rec(3, 3));  // would be renumbered past the largest number
    EXPECT_EQ(FillGaps(s), 2);
    EXPECT_EQ(s.Store.RecordAt(1).MeasNo, 2147483647);
}

// An empty store yields 0 and no list lines. A run numbered 3 to 6 needs no renumbering, so
// FillGaps reports 4 and the values stay as built.
TEST_F(ErrorRecoveryTest, EmptyStoreAndConsecutiveStoreAreLeftAlone) {
    SetFlags(kSCTDc);
    EXPECT_EQ(FillGaps(s), 0);
    EXPECT_TRUE(PrepareErrorList(s).empty());
    for (int no = 3; no <= 6; ++no)
        s.Store.Append(Rec(no, no, no == 3 ? 5 : 0));
    EXPECT_EQ(FillGaps(s), 4);
    EXPECT_TRUE(RecoverValues(s).empty());
    EXPECT_EQ(s.Store.RecordAt(3).Temperature, 16.0);
}

}  // namespace
}  // namespace vx
